#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/platform/platform.h"

namespace quilmora {
namespace {

#ifdef _WIN32
constexpr const char* kSystemLibrary = "kernel32.dll";
constexpr const char* kItsFunction = "GetTickCount";
constexpr const char* kMissingInFolder = "C:\\quilmora-nowhere\\fbclient.dll";
#else
constexpr const char* kSystemLibrary = "libc.so.6";
constexpr const char* kItsFunction = "getpid";
constexpr const char* kMissingInFolder = "/quilmora-nowhere/libfbclient.so.2";
#endif

TEST(SharedLibrary, LoadsASystemLibraryByNameAndFindsItsFunctions) {
    const platform::SharedLibrary library(kSystemLibrary);
    EXPECT_NE(library.function(kItsFunction), nullptr);
    EXPECT_EQ(library.function("quilmora_no_such_function"), nullptr);
}

TEST(SharedLibrary, AMissingLibraryThrowsTheSystemsReason) {
    for (const char* path : {kMissingInFolder, "quilmora-no-such-library"}) {
        try {
            const platform::SharedLibrary library(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(std::string(e.what()).empty()) << path;
        }
    }
}

}  // namespace
}  // namespace quilmora

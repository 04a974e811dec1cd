#include <gtest/gtest.h>

#include <filesystem>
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

#ifdef _WIN32
// Windows' default search would take a DLL of the name from the current
// folder: the program's own folder and the system's are searched, not it.
TEST(SharedLibrary, ABareNameIsNotLookedForInTheCurrentFolder) {
    const std::filesystem::path library_path = std::filesystem::u8path(QUILMORA_TEST_LIBRARY_PATH);
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path(library_path.parent_path());
    EXPECT_THROW(platform::SharedLibrary(library_path.filename().u8string()), std::runtime_error);
    std::filesystem::current_path(started_in);

    // The library itself loads: its bare name found nothing because of where
    // it was looked for.
    const platform::SharedLibrary library(library_path.u8string());
    EXPECT_NE(library.function("quilmora_test_library_answer"), nullptr);
}
#endif

}  // namespace
}  // namespace quilmora

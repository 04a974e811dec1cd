#include <stdexcept>
#include <string>

#include "common/machine.h"
#include "common/platform/platform.h"
#include "synchronizer/erp/client_library.h"
#include "synchronizer/erp/database_error.h"

namespace quilmora::erp::fb {
namespace {

constexpr const char* kLibraryName = "fbclient.dll";

// The client beside the program comes first (the build and the installer
// put it there), then the one in the system folder (where Firebird's own
// installer may copy it). The current folder and PATH are not searched
// (platform::SharedLibrary), since anybody may have put a DLL of that name
// there.
platform::SharedLibrary load_library() {
    const std::string beside = common::Path_Do_Executavel() + kLibraryName;
    try {
        return platform::SharedLibrary(beside);
    } catch (const std::runtime_error& beside_failure) {
        try {
            return platform::SharedLibrary(kLibraryName);
        } catch (const std::runtime_error& system_failure) {
            throw DatabaseError(std::string("Não foi possível carregar a biblioteca cliente do Firebird ") +
                                kLibraryName + " (" + beside + ": " + beside_failure.what() +
                                "; caminho do sistema: " + system_failure.what() + ")");
        }
    }
}

template <typename Function>
Function function_of(const platform::SharedLibrary& library, const char* name) {
    void* address = library.function(name);
    if (address == nullptr) {
        throw DatabaseError(std::string("A biblioteca cliente do Firebird ") + kLibraryName +
                            " não tem a função " + name);
    }
    return reinterpret_cast<Function>(address);
}

struct Loaded {
    Loaded() : library(load_library()) {
        functions.get_master_interface =
            function_of<decltype(functions.get_master_interface)>(library, "fb_get_master_interface");
        functions.sqlstate = function_of<decltype(functions.sqlstate)>(library, "fb_sqlstate");
    }

    platform::SharedLibrary library;
    ClientLibrary functions{};
};

}  // namespace

const ClientLibrary& client_library() {
    // Kept loaded for the life of the program and never unloaded, not even
    // at its end: the client's own threads (those of a connection attempt
    // that failed, among them) may still run while the program ends, and
    // unloading the library under them crashed the program on its way out.
    // The system frees it with the process. A failed load leaves nothing
    // behind, so the next job tries again (the client may have been
    // installed meanwhile).
    static const Loaded& loaded = *new Loaded;
    return loaded.functions;
}

}  // namespace quilmora::erp::fb

#pragma once
// The guardian counts and ends the synchronizer by its executable's name,
// machine-wide. A test that lets it do so runs where it sees only its own
// processes: on Linux as the first process of a PID namespace of its own
// (pid_namespace.h); under Wine, where the machine is the Wine prefix (its
// wineserver and the processes it runs), in a Wine prefix of its own, which
// cmake/wine-own-session.sh makes for a test whose ENVIRONMENT sets
// QUILMORA_WINE_SESSION=own and names in QUILMORA_OWN_WINE_PREFIX.

#include <cstdlib>

#ifndef _WIN32
#include "tests/support/pid_namespace.h"
#endif

namespace quilmora::testing_support {

// Whether this test program sees only its own processes.
inline bool processes_of_its_own() {
#ifdef _WIN32
    const char* prefix = std::getenv("QUILMORA_OWN_WINE_PREFIX");
    return prefix != nullptr && *prefix != '\0';
#else
    return in_own_pid_namespace();
#endif
}

// The reason a test gives when it skips itself for want of them.
#ifdef _WIN32
inline constexpr char kNoProcessesOfItsOwn[] =
    "no Wine prefix of its own (QUILMORA_WINE_SESSION=own): the guardian would end every QuilmoraAPI.exe of the "
    "Wine session";
#else
inline constexpr const char* kNoProcessesOfItsOwn = kNoPidNamespace;
#endif

}  // namespace quilmora::testing_support

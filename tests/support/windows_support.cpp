#include "tests/support/windows_support.h"

#include <windows.h>

namespace quilmora::testing_support {

void ensure_console() {
    static const bool attached = [] {
        DWORD process = 0;
        if (GetConsoleProcessList(&process, 1) > 0) return true;
        // Wine gives a program started from a shell without a terminal a
        // console handle that no console stands behind; it goes first.
        FreeConsole();
        return AllocConsole() != FALSE;
    }();
    (void)attached;
}

}  // namespace quilmora::testing_support

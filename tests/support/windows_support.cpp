#include "tests/support/windows_support.h"

#include <windows.h>

namespace testing_support {

std::wstring wide_from_utf8(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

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

}  // namespace testing_support

#include <windows.h>
// tlhelp32.h needs the definitions of windows.h first.
#include <tlhelp32.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "common/platform/platform.h"
#include "tests/support/desktop.h"

namespace quilmora::testing_support {
namespace {

// The shown top-level window whose title begins with `title`; null when
// there is none.
HWND shown_window(const std::string& title) {
    struct Search {
        std::wstring title;
        HWND found = nullptr;
    } search{platform::utf8_to_wide(title)};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            std::wstring text(512, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
            if (!IsWindowVisible(window) || text.compare(0, s.title.size(), s.title) != 0) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The ids of the running processes whose executable is `executable`.
std::vector<DWORD> processes_of(const std::filesystem::path& executable) {
    std::vector<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        std::wstring image(32768, L'\0');
        DWORD size = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
            image.resize(size);
            std::error_code ec;
            if (std::filesystem::equivalent(image, executable, ec)) ids.push_back(entry.th32ProcessID);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return ids;
}

}  // namespace

// The test's own Wine session runs on its virtual X server; there is
// nothing to start here.
Desktop::Desktop() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0' || std::getenv("QUILMORA_OWN_WINE_PREFIX") == nullptr) {
        throw std::runtime_error("no display of the test's own (QUILMORA_WINE_SESSION=own-display)");
    }
}

Desktop::~Desktop() = default;

std::map<std::string, std::string> Desktop::environment() const { return {}; }

bool Desktop::shows(const std::string& title) const { return shown_window(title) != nullptr; }

bool Desktop::click(const std::string& title, int x, int y) const {
    const HWND window = shown_window(title);
    if (window == nullptr) return false;
    POINT at{x, y};
    if (!ClientToScreen(window, &at) || !SetCursorPos(at.x, at.y)) return false;
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_MOUSE;
    press[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    press[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(2, press, sizeof(INPUT)) == 2;
}

std::optional<std::string> window_frame(const std::string& title) {
    const HWND window = shown_window(title);
    RECT frame{};
    if (window == nullptr || !GetWindowRect(window, &frame)) return std::nullopt;
    return std::to_string(frame.right - frame.left) + "x" + std::to_string(frame.bottom - frame.top) + "+" +
           std::to_string(frame.left) + "+" + std::to_string(frame.top);
}

bool end_session_of(const std::filesystem::path& executable) {
    struct Search {
        std::vector<DWORD> processes;
        std::vector<HWND> windows;
    } search{processes_of(executable), {}};
    EnumWindows(
        [](HWND window, LPARAM context) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(context);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            for (const DWORD id : s.processes) {
                if (id == process) s.windows.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Every window is asked first; the session ends only when none refuses,
    // and then every one is told.
    bool ends = true;
    for (const HWND window : search.windows) {
        DWORD_PTR agreed = 0;
        SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &agreed);
        ends = ends && agreed != 0;
    }
    for (const HWND window : search.windows) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_ENDSESSION, ends ? TRUE : FALSE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                            &ignored);
    }
    return !search.windows.empty();
}

void hold_session_desktop(const std::function<void()>& held) {
    // Asking for the desktop's window starts Wine's desktop process when
    // none runs, and returns once it is up; a process that has asked stays
    // one of the desktop's users until it ends.
    GetDesktopWindow();
    held();
    for (;;) Sleep(INFINITE);
}

}  // namespace quilmora::testing_support

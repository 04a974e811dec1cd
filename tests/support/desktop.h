#pragma once
// The desktop a test's window programs show their windows on, and what a
// person does there. On Linux: a virtual X server with a window manager and
// a notification area that the test starts (XSession), its windows found and
// clicked with xdotool. Under Wine: the virtual X server of the test's own
// Wine session (cmake/wine-own-session.sh, for a test whose ENVIRONMENT sets
// QUILMORA_WINE_SESSION=own-display), where the programs draw with Qt's
// windows platform, their windows found and clicked through the system's own
// calls.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quilmora::testing_support {

#ifndef _WIN32
class XSession;
#endif

class Desktop {
public:
    // Throws std::runtime_error when there is none to be had.
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // What a program started on the desktop needs in its environment beyond
    // this process's own (Linux: Qt's X platform).
    std::map<std::string, std::string> environment() const;

    // Whether a window whose title begins with `title` is shown.
    bool shows(const std::string& title) const;
    // A click at `x`, `y` of the client area of such a window, as a person
    // clicks; false when none is shown.
    bool click(const std::string& title, int x, int y) const;

private:
#ifndef _WIN32
    std::unique_ptr<XSession> session_;
#endif
};

#ifdef _WIN32
// The frame of the shown window whose title begins with `title` on the
// screen, as ImageMagick names a part of a picture: "WIDTHxHEIGHT+LEFT+TOP";
// nothing when none is shown.
std::optional<std::string> window_frame(const std::string& title);

// What Windows does at the end of the user's session, to the program at
// `executable` alone: each top-level window of its processes, hidden ones
// included, is asked whether the session may end (WM_QUERYENDSESSION) and
// then told whether it ends (WM_ENDSESSION: when none refused), as a log-off
// does. False when it has no window to tell.
bool end_session_of(const std::filesystem::path& executable);

// Makes sure the desktop of this Wine session runs, and holds it for as long
// as this process lives; `held` is called once it runs. Wine starts its
// desktop process (explorer.exe /desktop) when a program first needs the
// desktop, hands it that program's standard error, and ends it a second
// after the last program on the desktop has ended. Held by a process whose
// streams lead nowhere, the desktop never keeps a test's output open after
// the test has ended. Never returns.
[[noreturn]] void hold_session_desktop(const std::function<void()>& held);
#endif

}  // namespace quilmora::testing_support

#pragma once
// A desktop for the tests that need a real notification area: a virtual X
// server (Xvfb) on a display it picks itself, with a window manager (openbox)
// and a notification area (trayer) on it, as a store's desktop has. Linux
// only; the programs are driven on it with xdotool.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/child_process.h"

namespace quilmora::testing_support {

class XSession {
public:
    // DISPLAY names the new display for this process, and so for the
    // programs it starts, from then on. Throws std::runtime_error when Xvfb
    // does not come up.
    XSession();
    // Ends trayer, openbox and Xvfb in that order, so that Xvfb removes its
    // lock file and socket.
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& display() const { return display_; }

private:
    std::string display_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> openbox_;
    std::unique_ptr<ChildProcess> trayer_;
};

// Runs `script` with /bin/sh; its standard output when it exits 0 within
// `limit`, nothing otherwise.
std::optional<std::string> shell_output(const std::string& script,
                                        std::chrono::seconds limit = std::chrono::seconds(20));

}  // namespace quilmora::testing_support

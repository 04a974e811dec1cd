/*
 * Brings up a virtual desktop and runs shell scripts for the tests that use it. Order matters:
 * Xvfb must have announced its display before DISPLAY is set, and DISPLAY must be set before
 * openbox and trayer start, since they inherit it from this process.
 */
#include "tests/support/x_session.h"

#include <cstdlib>
#include <stdexcept>

namespace quilmora::testing_support {

XSession::XSession() {
    // Xvfb writes the display number it took to the descriptor it is given.
    xvfb_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten",
                                 "tcp"},
        ChildStream::captured(), ChildStream::discarded());
    // The line holds the bare number, so "5" gives the display ":5"; an empty one is taken as a
    // failed start.
    const std::string number = xvfb_->read_line(std::chrono::seconds(20));
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
    // The 1 overwrites a DISPLAY the process already had.
    setenv("DISPLAY", display_.c_str(), 1);
    openbox_ = std::make_unique<ChildProcess>(std::vector<std::string>{"/usr/bin/openbox"}, ChildStream::discarded(),
                                              ChildStream::discarded());
    trayer_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                 "--height", "28", "--SetDockType", "true", "--transparent", "false", "--tint",
                                 "0x404040"},
        ChildStream::discarded(), ChildStream::discarded());
}

XSession::~XSession() {
    for (ChildProcess* p : {trayer_.get(), openbox_.get(), xvfb_.get()}) {
        if (p == nullptr) continue;
        p->request_stop();
        // Waiting here before the next request keeps the order: the X server is still up while its
        // clients end.
        p->wait();
    }
}

// An empty string means the script succeeded and printed nothing, unlike nullopt.
std::optional<std::string> shell_output(const std::string& script, std::chrono::seconds limit) {
    ChildProcess shell({"/bin/sh", "-c", script}, ChildStream::captured(), ChildStream::discarded());
    if (!shell.ended_within(limit)) {
        shell.kill();
        return std::nullopt;
    }
    std::string output = shell.read_to_end().first;
    if (shell.wait() != 0) return std::nullopt;
    return output;
}

}  // namespace quilmora::testing_support

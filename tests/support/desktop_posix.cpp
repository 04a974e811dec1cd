#include "tests/support/desktop.h"

#include "tests/support/x_session.h"

namespace quilmora::testing_support {
namespace {

// The shell's words that find the first shown window whose title begins
// with `title` (no quote in it), into $W.
std::string find_window(const std::string& title) {
    return "W=$(xdotool search --onlyvisible --name '^" + title + "' | head -n 1) && [ -n \"$W\" ]";
}

}  // namespace

Desktop::Desktop() : session_(std::make_unique<XSession>()) {}

Desktop::~Desktop() = default;

std::map<std::string, std::string> Desktop::environment() const {
    return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", session_->display()}};
}

bool Desktop::shows(const std::string& title) const { return shell_output(find_window(title)).has_value(); }

bool Desktop::click(const std::string& title, int x, int y) const {
    return shell_output(find_window(title) + " && xdotool mousemove --window \"$W\" " + std::to_string(x) + " " +
                        std::to_string(y) + " click 1")
        .has_value();
}

}  // namespace quilmora::testing_support

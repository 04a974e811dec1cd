// quilmora-test-desktop: what scripts/screenshots-windows.sh does on the Wine
// desktop of its session, through the test support's Desktop (Windows only):
//   quilmora-test-desktop wait TITLE        waits up to 20 s until a window whose
//                                           title begins with TITLE is shown
//   quilmora-test-desktop click TITLE X Y   clicks at X, Y of its client area
//   quilmora-test-desktop frame TITLE       prints its frame on the screen as
//                                           WIDTHxHEIGHT+LEFT+TOP
//   quilmora-test-desktop hold              starts the session's desktop if it
//                                           does not run, prints "held" once it
//                                           runs and holds it until the session
//                                           ends (cmake/wine-desktop.sh)
// Exit status 0 when done, 1 when no such window is shown, 2 on a wrong call.
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/platform/platform.h"
#include "tests/support/desktop.h"

using namespace quilmora;

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    if (args.size() == 1 && args[0] == "hold") {
        testing_support::hold_session_desktop([] {
            std::printf("held\n");
            std::fflush(stdout);
        });
    }
    if (args.size() < 2) return 2;
    try {
        const testing_support::Desktop desktop;
        const std::string& title = args[1];
        if (args[0] == "wait" && args.size() == 2) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!desktop.shows(title)) {
                if (std::chrono::steady_clock::now() > deadline) return 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return 0;
        }
        if (args[0] == "click" && args.size() == 4) {
            return desktop.click(title, std::stoi(args[2]), std::stoi(args[3])) ? 0 : 1;
        }
        if (args[0] == "frame" && args.size() == 2) {
            const std::optional<std::string> frame = testing_support::window_frame(title);
            if (!frame) return 1;
            std::printf("%s\n", frame->c_str());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilmora-test-desktop: %s\n", e.what());
    }
    return 2;
}

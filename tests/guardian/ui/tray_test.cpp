// The guardian's window with a real notification area: a virtual X server
// (Xvfb) with a window manager (openbox) and a notification area (trayer),
// started by this test program inside its own PID namespace. Staff reach the
// window only through the icon, so what the offscreen platform cannot show is
// tried here: the window stays hidden, the icon's double click opens it, its
// right click opens the menu, and the close box hides the window again.
#include "guardian/ui/main_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/guardian/ui/guardian_window_fixture.h"
#include "tests/support/posix_exec.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/widget_test_support.h"

extern char** environ;

namespace guardian::ui {
namespace {

pid_t spawn(const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv = testing_support::argv_of(args);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Xvfb on a display it picks itself, then openbox and trayer on it; DISPLAY
// names it for the rest of the program. Empty when Xvfb did not come up.
// `started` gets their process ids.
std::string start_x_session(std::vector<pid_t>& started) {
    int number[2];
    if (pipe(number) != 0) return {};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&quiet, number[0]);
    started.push_back(spawn(
        {"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, &quiet));
    close(number[1]);
    std::string display;
    char c = 0;
    while (read(number[0], &c, 1) == 1 && c != '\n') display += c;
    close(number[0]);
    if (display.empty()) return {};
    display = ":" + display;
    setenv("DISPLAY", display.c_str(), 1);
    started.push_back(spawn({"openbox"}, &quiet));
    started.push_back(spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "28",
           "--SetDockType", "true", "--transparent", "false", "--tint", "0x404040"},
          &quiet));
    posix_spawn_file_actions_destroy(&quiet);
    return display;
}

// Runs an xdotool command line on the icon, which sits alone in trayer:
// $X and $Y are the middle of the notification area.
bool on_the_icon(const QString& xdotool) {
    QProcess run;
    run.start("/bin/sh", {"-c", "eval \"$(xdotool getwindowgeometry --shell "
                                "\"$(xdotool search --onlyvisible --class trayer | head -n 1)\")\"; "
                                "X=$((X + WIDTH / 2)); Y=$((Y + HEIGHT / 2)); " + xdotool});
    return run.waitForFinished(10000) && run.exitCode() == 0;
}

class TrayTest : public GuardianWindowTest {
protected:
    static void SetUpTestSuite() {
        // Qt's X platform from here on, on a display of the test's own.
        if (testing_support::in_own_pid_namespace()) display_ = start_x_session(session_);
        qputenv("QT_QPA_PLATFORM", display_.empty() ? "offscreen" : "xcb");
    }

    // Ended in order, so that Xvfb removes its lock file and socket.
    static void TearDownTestSuite() {
        for (auto p = session_.rbegin(); p != session_.rend(); ++p) {
            if (*p <= 0) continue;
            kill(*p, SIGTERM);
            waitpid(*p, nullptr, 0);
        }
    }

    void SetUp() override {
        GuardianWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_TRUE(within(std::chrono::seconds(10), [] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "trayer offers no notification area";
    }

    static std::string display_;
    static std::vector<pid_t> session_;
};

std::string TrayTest::display_;
std::vector<pid_t> TrayTest::session_;

TEST_F(TrayTest, TheWindowStaysHiddenUntilTheIconOpensItAndTheCloseBoxHidesItAgain) {
    auto w = new_window();
    start(*w);
    EXPECT_TRUE(w->trayIcon().isVisible());
    EXPECT_TRUE(w->isHidden());

    // A right click opens the menu at the icon; a click elsewhere closes it.
    QMenu* menu = w->trayIcon().contextMenu();
    ASSERT_TRUE(on_the_icon("xdotool mousemove $X $Y click 3"));
    ASSERT_TRUE(within(std::chrono::seconds(5), [menu] { return menu->isVisible(); }));
    EXPECT_LT(menu->geometry().top(), 60) << "the icon is at the top of the screen";
    EXPECT_GT(menu->geometry().right(), 1280 - 60) << "and at its right";
    ASSERT_TRUE(on_the_icon("xdotool mousemove 300 500 click 1"));
    EXPECT_TRUE(within(std::chrono::seconds(5), [menu] { return !menu->isVisible(); }));
    EXPECT_TRUE(w->isHidden());

    // A double click opens the window, its outer size with the window
    // manager's frame, centred.
    ASSERT_TRUE(on_the_icon("xdotool mousemove $X $Y click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(within(std::chrono::seconds(5), [&] {
        return w->isVisible() && w->frameGeometry().size() == kOuterSize && w->frameGeometry() != w->geometry();
    })) << "the window did not open with its outer size";
    EXPECT_FALSE(w->isMinimized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 2);

    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isHidden());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(testing_support::control<QTimer>(*w, "Timer1").isActive());
    EXPECT_EQ(running(), 1) << "the synchronizer goes on";
}

}  // namespace
}  // namespace guardian::ui

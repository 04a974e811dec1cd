// The guardian's window with a real notification area: a virtual X server
// (Xvfb) with a window manager (openbox) and a notification area (trayer),
// started by this test program inside its own PID namespace. Staff reach the
// window only through the icon, so what the offscreen platform cannot show is
// tried here: the window stays hidden, the icon's double click opens it, its
// right click opens the menu, and the close box hides the window again.
#include "guardian/ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/guardian/ui/guardian_window_fixture.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/widget_test_support.h"
#include "tests/support/x_session.h"

namespace quilmora::guardian::ui {
namespace {

// Runs an xdotool command line on the icon, which sits alone in trayer:
// $X and $Y are the middle of the notification area.
bool on_the_icon(const std::string& xdotool) {
    return testing_support::shell_output("eval \"$(xdotool getwindowgeometry --shell "
                                         "\"$(xdotool search --onlyvisible --class trayer | head -n 1)\")\"; "
                                         "X=$((X + WIDTH / 2)); Y=$((Y + HEIGHT / 2)); " +
                                         xdotool)
        .has_value();
}

// The icon's own window, which the notification area embeds (Qt's X11 icon);
// nothing before Qt made it.
QWidget* icon_window() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QSystemTrayIconSys")) return w;
    return nullptr;
}

class TrayTest : public GuardianWindowTest {
protected:
    static void SetUpTestSuite() {
        // Qt's X platform from here on, on a display of the test's own.
        if (testing_support::in_own_pid_namespace()) {
            try {
                session_ = std::make_unique<testing_support::XSession>();
            } catch (const std::runtime_error&) {
            }
        }
        qputenv("QT_QPA_PLATFORM", session_ ? "xcb" : "offscreen");
    }

    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override {
        GuardianWindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(session_) << "Xvfb did not start";
        ASSERT_TRUE(within(std::chrono::seconds(10), [] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "trayer offers no notification area";
    }

    static std::unique_ptr<testing_support::XSession> session_;
};

std::unique_ptr<testing_support::XSession> TrayTest::session_;

TEST_F(TrayTest, TheWindowStaysHiddenUntilTheIconOpensItAndTheCloseBoxHidesItAgain) {
    auto w = new_window();
    start(*w);
    EXPECT_TRUE(w->trayIcon().isVisible());
    EXPECT_TRUE(w->isHidden());

    // trayer embeds the icon a while after it is shown, later on a busy
    // machine; a click before would fall on the empty notification area. The
    // clicks wait until the pointer in its middle is on the icon.
    ASSERT_TRUE(within(std::chrono::seconds(10), [] {
        QWidget* icon = icon_window();
        return icon && on_the_icon("xdotool mousemove $X $Y") && icon->underMouse();
    })) << "the notification area did not take the icon";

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
}  // namespace quilmora::guardian::ui

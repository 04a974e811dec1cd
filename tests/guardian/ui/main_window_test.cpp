// The guardian's window on Qt's offscreen platform, which has no notification
// area: the window is minimized where it would be hidden.
#include "guardian/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include <filesystem>

#include "common/platform/platform.h"
#include "guardian/guardian_files.h"
#include "tests/guardian/ui/guardian_window_fixture.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::guardian::ui {
namespace {

namespace fs = std::filesystem;
using testing_support::at;
using testing_support::control;
using testing_support::read_file;

QTimer& timer(const QObject& window, const char* name) { return control<QTimer>(window, name); }

// The application's title, which Qt takes from the name the program was
// started by on Linux (here the one the test support gives it) and from its
// executable's on Windows.
#ifdef _WIN32
constexpr char kApplicationTitle[] = "guardian_ui_tests";
#else
constexpr char kApplicationTitle[] = "ui_tests";
#endif

// What Timer1 does after its 10 s.
void tick(TfrmPrincipal& w) { QMetaObject::invokeMethod(&timer(w, "Timer1"), "timeout"); }

TEST_F(GuardianWindowTest, ShowsItsCaptionButtonsIconAndMenu) {
    auto w = new_window();
    EXPECT_FALSE(w->isVisible());
    w->FormCreate();
    QApplication::processEvents();

    EXPECT_EQ(w->windowTitle(), "Guardian Quilmora");
    EXPECT_EQ(w->frameGeometry().size(), kOuterSize);  // this platform draws a frame too
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((w->frameGeometry().center() - screen.center()).manhattanLength(), 1);
    EXPECT_EQ(w->font().pointSize(), 8);
    EXPECT_EQ(w->font().styleHint(), QFont::SansSerif);
    EXPECT_FALSE(w->windowIcon().isNull());
    // Without a notification area the window waits minimized, never open.
    EXPECT_TRUE(w->isMinimized());

    const struct {
        const char* name;
        QString text;
        QRect place;
    } buttons[] = {
        {"btnReiniciarSinc", "Reiniciar sincronizador Quilmora", {40, 24, 289, 40}},
        {"btnEncerraSinc", "Encerrar  sincronizador Quilmora", {40, 64, 289, 40}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QPushButton& button = control<QPushButton>(*w, b.name);
        EXPECT_EQ(button.text(), b.text);
        EXPECT_EQ(button.geometry(), b.place);
        EXPECT_FALSE(button.icon().isNull());
        EXPECT_EQ(button.font().pointSize(), 8);
    }

    QSystemTrayIcon& tray = w->trayIcon();
    EXPECT_TRUE(tray.isVisible());
    EXPECT_FALSE(tray.icon().isNull());
    // The application's title: here the test program's.
    EXPECT_EQ(tray.toolTip(), kApplicationTitle);
    ASSERT_NE(tray.contextMenu(), nullptr);
    const QList<QAction*> items = tray.contextMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Restaurar Tilo Menu");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Sair do sistema");
}

TEST_F(GuardianWindowTest, StartsTheSynchronizerASecondLaterThenTicksEveryTenSeconds) {
    auto w = new_window();
    QElapsedTimer since_start;
    since_start.start();
    w->FormCreate();
    QTimer& Timer1 = timer(*w, "Timer1");
    EXPECT_FALSE(Timer1.isActive());
    EXPECT_EQ(running(), 0);

    ASSERT_TRUE(within(std::chrono::seconds(5), [this] { return started(); }));
    EXPECT_GE(since_start.elapsed(), 900);
    // The guardian's own folder, blank and accent included, and no arguments.
    EXPECT_EQ(read_file(started_report()), "1\n" + synchronizer.u8string() + "\n");
    EXPECT_EQ(running(), 1);
    EXPECT_TRUE(Timer1.isActive());
    EXPECT_EQ(Timer1.interval(), 10000);

    // The first tick asks for a sign of life.
    tick(*w);
    EXPECT_EQ(read_file(folder / kPingRequestFile), "teste de sincronizador... \r\n");
}

TEST_F(GuardianWindowTest, ReiniciarLeavesANoteEndsTheSynchronizerAndStartsItASecondLater) {
    auto w = new_window();
    start(*w);
    forget_start();
    clock.set(at(2020, 11, 10, 12, 5, 7));

    control<QPushButton>(*w, "btnReiniciarSinc").click();
    EXPECT_EQ(read_file(folder / "Restart_em_10112020_120507.txt"), "Restart em 10/11/2020 - 12:05:07\r\n");
    EXPECT_TRUE(within(std::chrono::seconds(5), [] { return running() == 0; })) << "the running copy is ended";
    EXPECT_FALSE(started());
    EXPECT_TRUE(within(std::chrono::seconds(5), [this] { return started(); })) << "and a new one started";
    EXPECT_EQ(running(), 1);
}

// However the guardian ends (its button, its menu, the window system asking
// the application to quit), the synchronizer ends with it and the icon goes.
TEST_F(GuardianWindowTest, EveryWayOfEndingEndsTheSynchronizerAndRemovesTheIcon) {
    const struct {
        const char* name;
        std::function<void(TfrmPrincipal&)> end;
    } ways[] = {
        {"Encerrar", [](TfrmPrincipal& w) { control<QPushButton>(w, "btnEncerraSinc").click(); }},
        {"Sair do sistema", [](TfrmPrincipal& w) { w.trayIcon().contextMenu()->actions().last()->trigger(); }},
        {"Quit event",
         [](TfrmPrincipal&) {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto w = new_window();
        start(*w);
        QTimer give_up;  // a way that does not end the program fails here
        give_up.setSingleShot(true);
        QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        give_up.start(5000);
        TfrmPrincipal& window = *w;
        QTimer::singleShot(0, [&] { way.end(window); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(within(std::chrono::seconds(5), [] { return running() == 0; }));
        EXPECT_FALSE(w->trayIcon().isVisible());
        // Nothing queued before the end starts it again.
        forget_start();
        EXPECT_FALSE(within(std::chrono::milliseconds(1500), [this] { return started(); }));
    }
}

TEST_F(GuardianWindowTest, TheCloseBoxPutsTheWindowAwayAndTheGuardianGoesOn) {
    auto w = new_window();
    start(*w);
    w->restauraClick();
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());

    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isMinimized()) << "no notification area to come back from: minimized, not hidden";
    EXPECT_TRUE(timer(*w, "Timer1").isActive());
    EXPECT_EQ(running(), 1);
}

// A folder the guardian cannot write into fails every minute; the window shows
// the newest failure in one message box that stays until it is closed, and
// the supervision goes on meanwhile.
TEST_F(GuardianWindowTest, AnErrorIsShownInOneMessageBoxThatTheNextErrorUpdates) {
    auto w = new_window();
    start(*w);
    const auto box = [&]() -> QMessageBox* {
        const QList<QMessageBox*> boxes = w->findChildren<QMessageBox*>();
        EXPECT_LE(boxes.size(), 1);
        return boxes.empty() ? nullptr : boxes.front();
    };
    const std::string prefix = "Não foi possível gravar o arquivo " + folder.u8string() + platform::kPathSeparator;

    fs::create_directory(folder / kPingRequestFile);  // a folder where the request should go
    tick(*w);
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text().toStdString(), prefix + kPingRequestFile);
    EXPECT_EQ(box()->windowTitle(), kApplicationTitle);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box holds nothing up";

    fs::remove(folder / kPingRequestFile);
    clock.set(at(2020, 11, 10, 12, 1, 1));
    tick(*w);  // the request goes out now
    EXPECT_TRUE(fs::exists(folder / kPingRequestFile));

    // No answer: the restart cannot leave its note and does not go on.
    clock.set(at(2020, 11, 10, 12, 2, 2));
    fs::create_directory(folder / "Restart_em_10112020_120202.txt");
    forget_start();
    tick(*w);
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text().toStdString(), prefix + "Restart_em_10112020_120202.txt");
    EXPECT_EQ(running(), 1);
    EXPECT_FALSE(within(std::chrono::milliseconds(1500), [this] { return started(); }));

    // Once closed, the box comes back with the next failure.
    box()->close();
    EXPECT_FALSE(box()->isVisible());
    clock.set(at(2020, 11, 10, 12, 3, 3));
    fs::create_directory(folder / "Restart_em_10112020_120303.txt");
    tick(*w);
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(box()->isVisible());
    EXPECT_EQ(box()->text().toStdString(), prefix + "Restart_em_10112020_120303.txt");
}

}  // namespace
}  // namespace quilmora::guardian::ui

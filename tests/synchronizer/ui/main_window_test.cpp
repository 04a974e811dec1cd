// The main window on Qt's offscreen platform, which has no notification area:
// the window shows itself minimized there. The jobs behind the buttons are
// switched off in the settings, so nothing here needs the ERP or the service.
#include "synchronizer/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "common/encoding.h"
#include "synchronizer/ui/settings_form.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::ui {
namespace {

using testing_support::at;
using testing_support::control;
using testing_support::read_file;
using testing_support::write_file;

// Fixture around one main window with its own program folder and a clock the test sets. A test
// writes settings if it needs others, calls start(), and then works the window through its named
// controls, timers and menu as a user would.
class MainWindowTest : public ::testing::Test {
protected:
    // The members, the window among them, are built before this body runs. The window's
    // constructor therefore meets a folder without settings, and the file is there in time for
    // FormCreate.
    MainWindowTest() { write_settings("1"); }

    // No job reaches anything: posting and promotions off, and a base URL
    // where nothing listens for the resend requests.
    void write_settings(const std::string& idLocal, const std::string& promotions = "NAO") {
        testing_support::write_settings(folder.path(), {{"IDEMRPESA", "5"},
                                                        {"IDLOCAL", idLocal},
                                                        {"USUARIO", "loja"},
                                                        {"SENHA", "segredo"},
                                                        {"URLBASE", "http://127.0.0.1:1/"},
                                                        {"chkPostVenda", "NAO"},
                                                        {"chkGetPromo", promotions},
                                                        {"chkCodEmpArdeva", "SIM"},
                                                        {"edtApelidoEmp", "Loja Centro"}});
    }
    // FormCreate does the real start, so a test has to call this before it looks at the window.
    // The events are processed afterwards so that showing and activating have taken effect when
    // the checks run.
    void start(const std::string& computer = "CAIXA01") {
        window.FormCreate(computer);
        QApplication::processEvents();
    }
    template <class T>
    T& find(const char* name) {
        return control<T>(window, name);
    }
    QTimer& timer(const char* name) { return control<QTimer>(window, name); }
    // Reads what the model gives for display, so it also works for rows scrolled out of sight.
    QString cell(const QTableView& grid, int row, int column) {
        return grid.model()->index(row, column).data().toString();
    }

    // The order of these members matters: Qt needs its application object before any widget, and
    // the window is given the folder and the clock. Members are destroyed in reverse, so the
    // window goes while the other three still exist.
    QApplication& qt = testing_support::qt_application();
    testing_support::TempFolder folder;
    testing_support::ManualClock clock{at(2020, 11, 10, 12, 0, 0)};
    TfrmPrincipal window{folder.with_separator(), clock};
};

TEST_F(MainWindowTest, StartsWithItsCaptionIconMenuAndTimers) {
    start();
    // "Loja Centro" comes from edtApelidoEmp in the settings, which shows that they were loaded
    // before the caption was made.
    EXPECT_EQ(window.windowTitle(),
              QString::fromUtf8("API de comunicação - Quilmora - Versão 2020.1104 - ( Loja Centro )"));
    EXPECT_EQ(window.size(), QSize(1013, 675));
    EXPECT_FALSE(window.windowIcon().isNull());

    QSystemTrayIcon& tray = window.trayIcon();
    // isVisible tells that the icon was asked to show; it does not prove that the platform has a
    // place for it.
    EXPECT_TRUE(tray.isVisible());
    EXPECT_FALSE(tray.icon().isNull());
    EXPECT_EQ(tray.toolTip(), "QuilmoraAPI");
    // A fatal check, as is the one on the number of items: the lines after them would otherwise
    // use a null pointer or indexes out of range.
    ASSERT_NE(tray.contextMenu(), nullptr);
    const QList<QAction*> items = tray.contextMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Restaurar programa - Quilmora");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Sair do sistema");

    EXPECT_TRUE(timer("timerGeral").isActive());
    EXPECT_EQ(timer("timerGeral").interval(), 10000);
    EXPECT_TRUE(timer("timerPing").isActive());
    EXPECT_EQ(timer("timerPing").interval(), 20000);
    // The month in the folder's name follows the test's clock, not the computer's.
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Quilmora" / "log" / "Ano2020_11"));

    // Without a notification area the window is reachable from the task bar.
    EXPECT_TRUE(window.isMinimized());
    EXPECT_EQ(QString::fromStdString(window.app().activity().entries().back().Operacao),
              QString::fromUtf8(kSemAreaDeNotificacao));
}

// Fixes texts, places and hints as tables, one line per control. Whoever moves or renames a
// control on purpose changes its line here too.
TEST_F(MainWindowTest, ControlsSitAtTheirPlacesWithTheirTexts) {
    start("KESTRIN");
    const struct {
        const char* name;
        QString text;
        QRect place;
        QString hint;
    } buttons[] = {
        {"btnClose", "", {14, 8, 30, 30}, "Fecha sincronizador"},
        {"btnConfig", "", {63, 8, 30, 30}, QString::fromUtf8("Configurações")},
        {"btnguiaTeste", "Guia de testes", {192, 8, 163, 30}, ""},
        {"btnGetReenvio", "Leitura de reenvio", {14, 56, 163, 30}, ""},
        {"btnCopia", QString::fromUtf8("Leitura de promoções"), {14, 92, 163, 30}, ""},
        {"btnEnvia", "Enviar vendas", {14, 252, 163, 30}, ""},
        {"btnEnviaFecha", QString::fromUtf8("Enviar fechamento diário"), {14, 288, 163, 30}, ""},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        const QToolButton& button = find<QToolButton>(b.name);
        EXPECT_EQ(button.text(), b.text);
        EXPECT_EQ(button.geometry(), b.place);
        EXPECT_EQ(button.toolTip(), b.hint);  // only the two picture buttons show a hint
        EXPECT_FALSE(button.icon().isNull());
    }
    const struct {
        const char* name;
        QString text;
        QRect place;
        // Exactly one of the three starts checked, which decides what the send buttons take if the
        // user touches nothing.
        bool checked;
    } radios[] = {
        {"rdPendente1", "Vendas / fecha pendente - 1", {14, 144, 176, 17}, true},
        {"rdPendente3", "Vendas / fecha pendente - 3", {14, 168, 176, 17}, false},
        {"rdData", "Vendas / fechamento por data:", {14, 192, 176, 17}, false},
    };
    for (const auto& r : radios) {
        SCOPED_TRACE(r.name);
        const QRadioButton& radio = find<QRadioButton>(r.name);
        EXPECT_EQ(radio.text(), r.text);
        EXPECT_EQ(radio.geometry(), r.place);
        EXPECT_EQ(radio.isChecked(), r.checked);
    }
    const QDateEdit& edtData = find<QDateEdit>("edtData");
    EXPECT_EQ(edtData.geometry().topLeft(), QPoint(14, 215));
    EXPECT_EQ(edtData.width(), 121);
    // Today by the test's clock, in day/month/year order.
    EXPECT_EQ(edtData.text(), "10/11/2020");

    const QTableView& grid = find<QTableView>("GridList");
    EXPECT_EQ(grid.geometry(), QRect(196, 44, 801, 589));
    QStringList headers;
    for (int c = 0; c < grid.model()->columnCount(); ++c) headers << grid.model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Operacao", "Data", "Hora", "Mensagem"}));
    // The test pages start hidden even on KESTRIN, where their button is offered.
    EXPECT_TRUE(find<QTabWidget>("page").isHidden());
}

TEST_F(MainWindowTest, TheTestPagesButtonIsOfferedOnKestrinAloneAndTogglesThePages) {
    // The lower-case name is there because the comparison is case-sensitive: "kestrin" gets no
    // button.
    for (const std::string computer : {"kestrin", "CAIXA01", "KESTRIN"}) {
        SCOPED_TRACE(computer);
        // A new window for each name, so FormCreate runs once on each and no state is carried
        // over.
        TfrmPrincipal other{folder.with_separator(), clock};
        other.FormCreate(computer);
        // isHidden tells whether the button itself was hidden, whatever the state of the window
        // around it.
        EXPECT_EQ(!control<QToolButton>(other, "btnguiaTeste").isHidden(), computer == "KESTRIN");
    }
    start("KESTRIN");
    QTabWidget& page = find<QTabWidget>("page");
    find<QToolButton>("btnguiaTeste").click();
    EXPECT_FALSE(page.isHidden());
    EXPECT_EQ(page.pos(), QPoint(190, 45));
    QStringList tabs;
    for (int i = 0; i < page.count(); ++i) tabs << page.tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Guia de testes", "Grades"}));
    find<QToolButton>("btnguiaTeste").click();
    EXPECT_TRUE(page.isHidden());
}

TEST_F(MainWindowTest, TheCloseBoxKeepsTheProgramWorking) {
    start();
    window.restauraClick();
    QApplication::processEvents();
    EXPECT_FALSE(window.isMinimized());
    // QWidget::close returns false when the close event is refused, so this is the proof that the
    // window declined to close.
    EXPECT_FALSE(window.close());
    // No notification area to come back from: minimized, not hidden.
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(timer("timerGeral").isActive());
}

TEST_F(MainWindowTest, ActivationReloadsTheSettingsAndPutsTodayIntoTheDateEdit) {
    start();
    write_settings("9");
    // This date, the new idLocal, the later clock and the stopped timer are four things that the
    // activation has to pick up or put right; the checks at the end take them one by one.
    find<QDateEdit>("edtData").setDate(QDate(2020, 10, 1));
    clock.set(at(2020, 11, 11, 8, 0, 0));
    timer("timerGeral").stop();
    // The user was in another window; restoring this one activates it, and
    // the activation does the rest.
    QWidget other;
    // The window must lose the activation first, or restoring it would bring no change and nothing
    // would be reloaded. The fatal check below makes sure that it did.
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_FALSE(window.isActiveWindow());
    window.restauraClick();
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    EXPECT_EQ(control<QLineEdit>(window, "edtidLocal").text(), "9");
    EXPECT_EQ(window.app().job_settings().idLocal, "9");
    EXPECT_EQ(find<QDateEdit>("edtData").date(), QDate(2020, 11, 11));
    EXPECT_TRUE(timer("timerGeral").isActive());
}

TEST_F(MainWindowTest, TheActivityGridShowsTheNewestEntry) {
    start();
    activity::ActivityList& list = window.app().activity();
    // Enough entries to overfill the grid's height, so the newest is in view just when the grid
    // has scrolled to it.
    for (int i = 1; i <= 60; ++i) list.addList("Operação " + std::to_string(i), "mensagem " + std::to_string(i));
    const QTableView& grid = find<QTableView>("GridList");
    const int last = grid.model()->rowCount() - 1;
    EXPECT_EQ(cell(grid, last, 0), QString::fromUtf8("Operação 60"));
    EXPECT_EQ(cell(grid, last, 1), "10/11/2020");
    EXPECT_EQ(cell(grid, last, 2), "12:00:00");
    EXPECT_EQ(cell(grid, last, 3), "mensagem 60");
    EXPECT_EQ(grid.currentIndex().row(), last);
    // The current row could be right and still lie out of sight; this compares its rectangle with
    // the visible part.
    EXPECT_TRUE(grid.viewport()->rect().intersects(grid.visualRect(grid.currentIndex())));

    // The entry that finds more than 100 empties the list first.
    while (list.entries().size() <= 100) list.addList("mais", "");
    // The loop leaves 101 entries, and this one finds them, empties the list and stays alone. An
    // entry that finds exactly 100 does not empty it, or the loop would not end.
    list.addList("depois de 101", "");
    EXPECT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(cell(grid, 0, 0), "depois de 101");
}

TEST_F(MainWindowTest, ThePingTimerAnswersARequestWithTheDiagnosticText) {
    start();
    // The accented letter makes the conversion to code page 1252 count: as UTF-8 it would be two
    // bytes, and the comparison of the file would fail.
    window.app().diagnostics().mmoErro = "200\r\nHTTP/1.1 200 OK\r\nFechamento à vista\r\n";
    write_file(folder.path() / "test-ping.txt", "teste de sincronizador... \r\n");
    QTimer& ping = timer("timerPing");
    ASSERT_TRUE(ping.isActive());
    // Code outside QTimer cannot emit timeout directly, so it is invoked by name; the test need
    // not wait.
    QMetaObject::invokeMethod(&ping, "timeout");  // as the timer does after its 20 s
    // The request is removed once answered, so the next tick does not answer it again.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "test-ping.txt"));
    EXPECT_EQ(read_file(folder.path() / "resp-ping.txt"), common::utf8_to_cp1252(window.app().diagnostics().mmoErro));
    EXPECT_EQ(cell(find<QTableView>("GridList"), find<QTableView>("GridList").model()->rowCount() - 1, 0),
              "Resp-Ping.txt");
}

// A form left open keeps the scheduler off but answers the guardian's ping,
// so the program is not taken for dead with the person's edits in it.
TEST_F(MainWindowTest, TheSettingsFormRunsWithTheTickOffAndThePingOnAndReloadsTheWindowAfter) {
    start();
    bool only_ping_while_open = false;
    // Set up before the click, because the click does not return until the form is closed. The
    // timers have to be looked at from inside, while the form is open.
    testing_support::when_modal_opens([&](QWidget& form) {
        only_ping_while_open = timer("timerPing").isActive() && !timer("timerGeral").isActive();
        control<QLineEdit>(form, "idLocal").setText("77");
        // Saving also closes the form, which lets the click below return.
        control<QToolButton>(form, "btnSalvar").click();
    });
    find<QToolButton>("btnConfig").click();
    EXPECT_TRUE(only_ping_while_open);
    EXPECT_TRUE(window.frmConfig().isHidden());
    // The window's own field went from 1 to 77, so it read the saved settings again after the form
    // closed.
    EXPECT_EQ(control<QLineEdit>(window, "edtidLocal").text(), "77");
    EXPECT_TRUE(timer("timerPing").isActive());
}

TEST_F(MainWindowTest, AButtonActionThatEndsOnAnErrorShowsItAndTheTimersComeBack) {
    // The download fails (nothing listens at the base URL), and the storage
    // cannot read the failure text as promotions.
    write_settings("1", "SIM");
    start();
    QString shown;
    // Has to be ready before the click, since the message box holds up the test until something
    // closes it.
    testing_support::close_next_message_box(shown);
    find<QToolButton>("btnCopia").click();
    const activity::ActivityEntry& last = window.app().activity().entries().back();
    EXPECT_EQ(last.Operacao, activity::kErroNaOperacao);
    // The box and the activity list must give the same message.
    EXPECT_TRUE(shown.contains(QString::fromStdString(last.Mensagem))) << shown.toStdString();
    EXPECT_TRUE(timer("timerGeral").isActive());
    EXPECT_TRUE(timer("timerPing").isActive());
}

TEST_F(MainWindowTest, CloseButtonAndExitItemEndTheProgram) {
    start();
    // Both ways run on the same window, one after the other, so the first must leave it in working
    // order.
    const std::function<void()> ways[] = {
        [&] { find<QToolButton>("btnClose").click(); },
        [&] { window.trayIcon().contextMenu()->actions().last()->trigger(); },
    };
    for (const auto& end_program : ways) {
        // Local to each round, so a timer left from the first way cannot end the loop of the
        // second. After five seconds it ends the loop with 1, which fails the check instead of
        // hanging.
        QTimer give_up;  // a way that does not end the program fails here
        give_up.setSingleShot(true);
        QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        give_up.start(5000);
        // Queued to run once exec() has started: quitting has no effect before the event loop
        // runs.
        QTimer::singleShot(0, end_program);
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
}

}  // namespace
}  // namespace quilmora::ui

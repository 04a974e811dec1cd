// The send buttons of the main window drive the real posting and closing
// against the Firebird test server and the test service: the mode of the
// selected radio button, and the day of the date edit, decide what is sent.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <set>
#include <string>
#include <vector>

#include "synchronizer/ui/main_window.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"
#include "tests/support/widget_test_support.h"

namespace quilmora::ui {
namespace {

using testing_support::at;
using testing_support::control;
using testing_support::FirebirdTestDb;

class SendButtonsTest : public ::testing::Test {
protected:
    // The last closing was yesterday: no closing is pending.
    SendButtonsTest() {
        testing_support::write_settings(
            folder.path(), testing_support::store_settings(db, service.base_url(),
                                                           {{"chkGetPromo", "NAO"}, {"DataUltFecha", "09/11/2020"}}));
        window.FormCreate("CAIXA01");
    }
    void receipt(long long nro, const common::Date& day, int state) {
        auto row = testing_support::receipt_row(nro, 1, day);
        row.sinc_quilmora = state;
        insert_receipt(db, row);
    }
    void click(const char* name) { control<QToolButton>(window, name).click(); }
    void choose(const char* radio) { control<QRadioButton>(window, radio).click(); }
    void set_day(const QDate& day) { control<QDateEdit>(window, "edtData").setDate(day); }
    std::vector<std::string> movements() { return testing_support::movements_in(service.journal()); }
    std::vector<testing_support::JournalRecord> closings() {
        return testing_support::requests_ending_in(service.journal(), "/cierresDiarios");
    }

    QApplication& qt = testing_support::qt_application();
    FirebirdTestDb db;
    testing_support::TestService service;
    testing_support::TempFolder folder;
    testing_support::ManualClock clock{at(2020, 11, 10, 12, 0, 0)};
    TfrmPrincipal window{folder.with_separator(), clock};
};

TEST_F(SendButtonsTest, EnviarVendasPostsInTheModeOfTheSelectedRadioButton) {
    receipt(1, {2020, 11, 3}, 1);
    receipt(2, {2020, 11, 4}, 3);
    receipt(3, {2020, 11, 5}, 2);
    const struct {
        const char* radio;
        QDate day;
        const char* posted;
    } cases[] = {
        {"rdPendente1", {}, "1:1"},
        {"rdPendente3", {}, "1:2"},
        {"rdData", {2020, 11, 5}, "1:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        choose(c.radio);
        if (c.day.isValid()) set_day(c.day);
        const std::size_t before = movements().size();
        // The posting lets the window handle what is pending once, at its start.
        bool flag_while_posting = true;
        QTimer::singleShot(0, [&] { flag_while_posting = window.app().schedule().podePostVenda; });
        click("btnEnvia");
        const std::vector<std::string> all = movements();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                  std::vector<std::string>{c.posted});
        EXPECT_FALSE(flag_while_posting);
    }
    EXPECT_EQ(testing_support::receipt_state(db, 2), 2);
}

TEST_F(SendButtonsTest, EnviarFechamentoSendsTheDayOfTheDateEditWithRdData) {
    receipt(1, {2020, 11, 5}, 2);
    set_day(QDate(2020, 11, 5));
    click("btnEnviaFecha");  // the pending days: nothing is pending after yesterday's closing
    EXPECT_TRUE(closings().empty());

    choose("rdData");
    click("btnEnviaFecha");
    const auto sent = closings();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("\"fechaVentas\":\"2020-11-05\""), std::string::npos) << sent[0].body;
}

// While a cycle runs, the icon's tip and the main window say how far it has
// come; when it ends they say the program's name again.
TEST_F(SendButtonsTest, TheTipShowsTheCyclesProgressAndThenTheProgramsNameAgain) {
    for (long long nro = 1; nro <= 3; ++nro) receipt(nro, {2020, 11, 3}, 1);
    QSystemTrayIcon& tray = window.trayIcon();
    const QLabel& label = control<QLabel>(window, "lblProgresso");
    // The cycle lets the window's loop run between two documents: a timer
    // that fires at every such turn sees what a person would see.
    std::vector<std::string> tips;
    bool label_follows_tip = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const std::string tip = tray.toolTip().toStdString();
        if (tips.empty() || tips.back() != tip) tips.push_back(tip);
        label_follows_tip = label_follows_tip && label.text() == tray.toolTip();
    });
    watch.start();
    click("btnEnvia");
    watch.stop();

    const std::set<std::string> seen(tips.begin(), tips.end());
    for (const char* shown : {"Enviando vendas: 1 de 3", "Enviando vendas: 2 de 3", "Enviando vendas: 3 de 3"}) {
        EXPECT_EQ(seen.count(shown), 1u) << shown;
    }
    EXPECT_TRUE(label_follows_tip);
    EXPECT_EQ(tray.toolTip(), "QuilmoraAPI");
    EXPECT_EQ(label.text(), "QuilmoraAPI");
}

}  // namespace
}  // namespace quilmora::ui

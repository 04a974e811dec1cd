#include "synchronizer/app/main_window_state.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "synchronizer/app/synchronizer_app.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"

namespace quilmora::app {
namespace {

using testing_support::at;

// A posting as its mode, day and register: "Data 03/11/2020,2".
std::string describe(const jobs::PostingMode& modo) {
    if (std::holds_alternative<jobs::PendingRows>(modo)) return "Pendentes-1";
    if (std::holds_alternative<jobs::RefusedRows>(modo)) return "Pendentes-3";
    const jobs::DayRows& dia = std::get<jobs::DayRows>(modo);
    return "Data " + common::short_date(dia.dia) + "," + dia.caixa.value_or("");
}

// The days of a closing run: "Pendente" or the day.
std::string describe(const jobs::ClosingDays& dias) {
    const common::Date* dia = std::get_if<common::Date>(&dias);
    return dia ? common::short_date(*dia) : "Pendente";
}

// The radio buttons choose the posting and the closing; the day mode takes
// the date edit's day, of every register, and the others leave it aside.
TEST(MainWindowState, TheSendModeChoosesThePostingAndTheClosingDays) {
    const struct {
        SendMode mode;
        const char* posting;
        const char* closing;
    } cases[] = {
        {SendMode::Pendente1, "Pendentes-1", "Pendente"},
        {SendMode::Pendente3, "Pendentes-3", "Pendente"},
        {SendMode::Data, "Data 03/11/2020,", "03/11/2020"},
    };
    for (const auto& c : cases) {
        MainWindowState window;
        window.modoEnvio = c.mode;
        window.edtData = {2020, 11, 3};
        EXPECT_EQ(describe(posting_mode(window)), c.posting) << c.posting;
        EXPECT_EQ(describe(closing_days(window)), c.closing) << c.posting;
    }
}

class NoTimers final : public scheduler::TimerControl {
public:
    void habilTimer(bool) override {}
    void habilPing(bool) override {}
    void set_tick_interval(int) override {}
};

// The application's window state is the one its scheduler shows into: the
// caption of the settings, the test pages of the computer, today's date.
TEST(SynchronizerApp, TheSchedulerShowsIntoTheApplicationsWindowState) {
    testing_support::TempFolder folder;
    testing_support::write_settings(folder.path(), {{"chkCodEmpArdeva", "SIM"}, {"edtApelidoEmp", "Loja Centro"}});
    testing_support::ManualClock clock{at(2020, 11, 10, 12, 0, 0)};
    NoTimers timers;
    SynchronizerApp app{folder.with_separator(), clock, timers, nullptr};
    app.core().start("KESTRIN");
    const MainWindowState& window = app.window();
    EXPECT_EQ(window.caption, "API de comunicação - Quilmora - Versão 2020.1104 - ( Loja Centro )");
    EXPECT_TRUE(window.btnguiaTesteVisible);
    EXPECT_EQ(window.edtData, (common::Date{2020, 11, 10}));
    EXPECT_EQ(window.modoEnvio, SendMode::Pendente1);
}

}  // namespace
}  // namespace quilmora::app

// The console runner's loop answers the guardian's ping as the window program
// does: every 20 s while the timers are on, never while they are off. Time is
// a counter the test moves, in the loop's own 100 ms steps.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/encoding.h"
#include "synchronizer/cli/console_runner.h"
#include "synchronizer/cli/console_timers.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"

namespace quilmora::cli {
namespace {

using testing_support::read_file;
using testing_support::write_file;

class ConsolePingTest : public ::testing::Test {
protected:
    ConsolePingTest() {
        // Jobs that do nothing here: no posting, no promotions, and a base URL
        // where nothing listens for whatever else a tick asks.
        testing_support::write_settings(
            folder.path(), {{"chkPostVenda", "NAO"}, {"chkGetPromo", "NAO"}, {"URLBASE", "http://127.0.0.1:1/"}});
        app.core().start("SERVIDOR");
        app.diagnostics().mmoErro = "200\r\nHTTP/1.1 200 OK\r\nFechamento à vista\r\n";
    }

    // Runs the loop until the counter reads `until` ms.
    void run_until(ConsoleTimers::Milliseconds until) {
        while (ms < until) {
            ms += 100;
            runner.run_due(timers);
        }
    }
    void write_request() { write_file(request(), "teste de sincronizador... \r\n"); }
    std::filesystem::path request() const { return folder.path() / "test-ping.txt"; }
    std::filesystem::path answer() const { return folder.path() / "resp-ping.txt"; }
    std::size_t ping_entries() {
        std::size_t n = 0;
        for (const auto& e : app.activity().entries()) n += e.Operacao == "Resp-Ping.txt" ? 1 : 0;
        return n;
    }

    ConsoleTimers::Milliseconds ms = 0;
    testing_support::TempFolder folder;
    testing_support::ManualClock clock{testing_support::at(2020, 11, 10, 12, 0, 0)};
    ConsoleTimers timers{[this] { return ms; }};
    app::SynchronizerApp app{folder.with_separator(), clock, timers, nullptr};
    ConsoleRunner runner{app};
};

TEST_F(ConsolePingTest, ARequestIsAnsweredOnePingIntervalAfterTheTimersCameOn) {
    run_until(10000);  // the first tick, which switches the timers off and on again
    write_request();
    run_until(29900);
    EXPECT_TRUE(std::filesystem::exists(request()));
    EXPECT_FALSE(std::filesystem::exists(answer()));
    run_until(30000);
    EXPECT_FALSE(std::filesystem::exists(request()));
    EXPECT_EQ(read_file(answer()), common::utf8_to_cp1252(app.diagnostics().mmoErro));
    EXPECT_EQ(ping_entries(), 1u);
}

TEST_F(ConsolePingTest, NoRequestNoAnswer) {
    run_until(300000);
    EXPECT_FALSE(std::filesystem::exists(answer()));
    EXPECT_EQ(ping_entries(), 0u);
}

TEST_F(ConsolePingTest, TimersOffNoAnswer) {
    write_request();
    timers.habilTimer(false);  // as while a job or the settings form holds them
    run_until(120000);
    EXPECT_TRUE(std::filesystem::exists(request()));
    EXPECT_FALSE(std::filesystem::exists(answer()));
    timers.habilTimer(true);  // a tick comes first and starts the ping interval anew
    run_until(180000);
    EXPECT_TRUE(std::filesystem::exists(answer()));
}

}  // namespace
}  // namespace quilmora::cli

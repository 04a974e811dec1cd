// A Firebird server killed in the middle of a posting cycle: nothing is lost
// or wrongly marked, and the next tick connects again. The server is one of
// the case's own (private_firebird.h), started and killed on the Linux
// machine, so the case is left out of the Windows build: a Windows program
// under Wine can neither start nor kill a Linux server.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "synchronizer/app/synchronizer_app.h"
#include "synchronizer/cli/console_runner.h"
#include "synchronizer/cli/console_timers.h"
#include "tests/faults/fault_audit.h"
#include "tests/faults/fault_suite.h"
#include "tests/faults/private_firebird.h"
#include "tests/support/manual_clock.h"

namespace quilmora {
namespace {

using namespace std::chrono_literals;
using fault_suite::backlog_sql;
using fault_suite::execute_on;
using fault_suite::FaultSuite;
using testing_support::FaultAudit;

TEST_F(FaultSuite, AFirebirdServerKilledInTheMiddleOfACycleLosesNothingAndTheNextTickReconnects) {
    testing_support::PrivateFirebird firebird;
    const std::string database = firebird.create_erp_database("erp.fdb");
    const auto user = testing_support::PrivateFirebird::user();
    const auto password = testing_support::PrivateFirebird::password();
    execute_on(database, user, password, backlog_sql(1, 800, 40));
    write_settings(database, user, password);
    service.set_slow(3ms);

    testing_support::ManualClock clock{common::SystemClock().now()};
    cli::ConsoleTimers timers;
    app::SynchronizerApp app(folder.with_separator(), clock, timers, nullptr);
    std::vector<std::string> errors;
    app.activity().set_listener([&](const activity::ActivityEntry& e) {
        if (e.Operacao == activity::kErroNaOperacao) errors.push_back(e.Mensagem);
    });
    app.core().start("SERVIDOR");
    cli::ConsoleRunner runner(app);

    std::thread killer([&] {
        std::this_thread::sleep_for(700ms);
        firebird.kill();
    });
    const bool first = runner.tick();
    killer.join();
    EXPECT_FALSE(first);
    ASSERT_FALSE(errors.empty());

    firebird.start();
    const FaultAudit after_restart = testing_support::audit(database, user, password, service.journal());
    EXPECT_TRUE(after_restart.sound()) << after_restart;
    int ticks = 0;
    FaultAudit state = after_restart;
    while (state.unfinished > 0 && ticks < 10) {
        clock.advance(120);
        EXPECT_TRUE(runner.tick()) << "tick " << ticks + 1 << " after the restart";
        ++ticks;
        state = testing_support::audit(database, user, password, service.journal());
        ASSERT_TRUE(state.sound()) << state;
    }
    report("firebird_killed", state,
           "accepted_before_kill=" + std::to_string(after_restart.accepted) + " ticks_to_drain=" +
               std::to_string(ticks) + " error=\"" + errors.front() + "\"");
    EXPECT_EQ(state.unfinished, 0) << state;
}

}  // namespace
}  // namespace quilmora

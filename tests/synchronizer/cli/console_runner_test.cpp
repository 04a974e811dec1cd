/*
 * Runs console ticks against a Firebird test database and two test services to see which base URL
 * receives a pending receipt after a server error. A test writes the settings file, starts the
 * core and then ticks. The services' journals show where the receipt went, and its state in the
 * database shows whether it was accepted.
 */
#include "synchronizer/cli/console_runner.h"

#include <gtest/gtest.h>

#include "synchronizer/cli/console_timers.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::cli {
namespace {

using testing_support::FirebirdTestDb;
using testing_support::TestService;

// Declaration order matters: app is built from folder, clock and timers, and runner from app.
class ConsoleRunnerTest : public ::testing::Test {
protected:
    void write_settings(const std::string& second_url) {
        testing_support::write_settings(folder.path(),
                                        testing_support::store_settings(db, first.base_url(),
                                                                        {{"URLBASE2", second_url},
                                                                         {"timerVenda", "30"},
                                                                         {"chkGetPromo", "NAO"},
                                                                         {"DataUltFecha", "09/11/2020"}}));
    }
    void pending_receipt(long long nro) {
        insert_receipt(db, testing_support::receipt_row(nro, 1, {2020, 11, 3}));
    }
    // A tick after the sales interval has passed.
    bool next_tick() {
        // One more than timerVenda's 30, so the sales job is due again.
        clock.advance(31);
        return runner.tick();
    }

    FirebirdTestDb db;
    TestService first;
    TestService second;
    testing_support::TempFolder folder;
    testing_support::ManualClock clock{testing_support::at(2020, 11, 10, 12, 0, 0)};
    ConsoleTimers timers;
    app::SynchronizerApp app{folder.with_separator(), clock, timers, nullptr};
    ConsoleRunner runner{app};
};

TEST_F(ConsoleRunnerTest, AServerErrorMovesTheNextTickToTheNextBaseUrl) {
    write_settings(second.base_url());
    app.core().start("SERVIDOR");
    pending_receipt(1);
    first.set_rules({testing_support::movement_answer("1", 500)});

    EXPECT_TRUE(runner.tick());
    EXPECT_EQ(testing_support::movements_in(first.journal()).size(), 1u);
    // A 500 leaves the receipt in state 1, still pending, which is why the following tick sends it
    // again.
    EXPECT_EQ(testing_support::receipt_state(db, 1), 1);

    EXPECT_TRUE(next_tick());
    // Still one movement here: the retry went to the second service alone.
    EXPECT_EQ(testing_support::movements_in(first.journal()).size(), 1u);
    EXPECT_EQ(testing_support::movements_in(second.journal()).size(), 1u);
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);
}

TEST_F(ConsoleRunnerTest, AReloadTakesTheSettingsFileAsItIsNow) {
    write_settings("");
    app.core().start("SERVIDOR");
    EXPECT_TRUE(runner.tick());

    // Rewriting the file changes nothing for the running program until reload() reads it.
    write_settings(second.base_url());
    first.set_rules({testing_support::movement_answer("1", 500)});
    pending_receipt(1);
    EXPECT_TRUE(next_tick());  // to the first base URL, which fails
    runner.reload();
    EXPECT_TRUE(next_tick());
    EXPECT_EQ(testing_support::movements_in(second.journal()).size(), 1u);
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);
}

}  // namespace
}  // namespace quilmora::cli

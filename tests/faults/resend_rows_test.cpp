// Resend requests the service lists but that cannot be honoured (a register
// that is no number, a day that is no day) used to end the poll, so the valid
// requests after them were never honoured for as long as the service listed
// them. Each is now recorded and passed over.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/faults/fault_suite.h"
#include "tests/support/erp_rows.h"
#include "tests/support/sync_process.h"

namespace quilmora {
namespace {

using fault_suite::backlog_sql;
using fault_suite::FaultSuite;
using fault_suite::kDay;
using testing_support::AnswerRule;
using testing_support::FirebirdTestDb;
using testing_support::ResendList;

TEST_F(FaultSuite, ResendRequestsThatCannotBeHonouredAreRecordedAndTheOthersAreHonoured) {
    FirebirdTestDb db;
    db.execute(backlog_sql(1, 40, 0));
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    // The day's rows refused once, so that only the service's requests send them again.
    AnswerRule refuse;
    refuse.path = "*/movimientos";
    refuse.method = "POST";
    refuse.status = 400;
    service.set_rules({refuse});
    while (audit_of(db).unfinished > 0) ASSERT_LT(testing_support::run_sync(folder.path()).exit_status, 2);
    service.set_rules({});
    service.set_resend_requests(ResendList::Sales,
                                {{kDay, "x"}, {kDay, "1"}, {kDay, "2;"}, {"03/11/2020", "3"}, {kDay, "2"}});
    service.set_resend_requests(ResendList::Closings, {{kDay, "caixa 4"}, {kDay, "4"}});

    const testing_support::SyncRun run = testing_support::run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    const auto passed_over = std::count_if(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.find("\tErro na operação\tSolicitação de reenvio sem ") != std::string::npos;
    });
    EXPECT_EQ(passed_over, 4);
    // Registers 1 and 2 sent again and taken, register 3 (asked for with a
    // day that is no day) not; register 4's closing posted.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx IN (1, 2) AND sinc_quilmora <> 2")
                  ->integer("N"),
              0);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 3 AND sinc_quilmora = 3")
                  ->integer("N"),
              10);
    EXPECT_EQ(testing_support::closings_in(service.journal()), std::vector<std::string>{std::string(kDay) + "/4"});
    const auto state = audit_of(db);
    report("resend_rows_passed_over", state, "passed_over=" + std::to_string(passed_over));
    EXPECT_TRUE(state.sound()) << state;
}

}  // namespace
}  // namespace quilmora

// The synchronizer under faults: killed at random moments, a failing service,
// promotion storage and resend requests killed in the middle, two
// synchronizers on one folder. Each case prints its figures on a line
// starting with "FAULT"; docs/reliability.md tabulates them. The cases of a
// killed Firebird server, hostile answers, copied folders and resend requests
// that cannot be honoured have files of their own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/faults/fault_audit.h"
#include "tests/faults/fault_suite.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora {
namespace {

using namespace std::chrono_literals;
using fault_suite::backlog_sql;
using fault_suite::FaultSuite;
using fault_suite::kDay;
using testing_support::AnswerRule;
using testing_support::FaultAudit;
using testing_support::FirebirdTestDb;
using testing_support::run_sync;
using testing_support::SyncProcess;

// Twenty runs are killed one after another on the same backlog, each going on from the rows the
// earlier ones left, with an audit after each kill. Undisturbed runs then drain the rest, which
// shows that the rows a kill leaves behind can still be posted.
TEST_F(FaultSuite, KilledAtRandomMomentsItNeverMarksARowTheServiceDidNotAnswer) {
    FirebirdTestDb db;
    db.execute(backlog_sql(1, 1800, 200));
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    service.set_slow(6ms);  // a cycle of 400 documents lasts a few seconds

    // Each execution tries other moments; the seed goes into the failure message and the report so
    // that the same moments can be drawn again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // At 6 ms an answer, the 400 documents of a cycle take about 2.4 s in answers alone, so these
    // moments reach from start-up to about the cycle's end.
    std::uniform_int_distribution<int> moment_ms(50, 3000);
    int killed_while_running = 0;
    for (int run = 0; run < 20; ++run) {
        SyncProcess sync(folder.path(), {"--once"});
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        // Asked before the kill, as afterwards no process is left to ask about. A run that had
        // already ended is not counted, so the report tells how many kills struck a live one.
        if (sync.running()) ++killed_while_running;
        sync.kill_now();
        // The server can still hold the dead process's connection and its open transaction; ending
        // them first lets the audit read a settled state.
        db.end_other_connections();
        const FaultAudit killed = audit_of(db);
        ASSERT_TRUE(killed.sound()) << "after kill " << run + 1 << " (seed " << seed << "): " << killed;
    }
    // Taken before the drain, so that the report can tell what the killed runs had achieved by
    // themselves.
    const FaultAudit after_kills = audit_of(db);
    service.set_slow(0ms);
    const int runs = drain(db, 20);
    const FaultAudit drained = audit_of(db);
    report("sigkill", drained,
           "kills=20 killed_while_running=" + std::to_string(killed_while_running) + " seed=" +
               std::to_string(seed) + " accepted_during_kills=" + std::to_string(after_kills.accepted) +
               " runs_to_drain=" + std::to_string(runs));
    EXPECT_TRUE(drained.sound()) << drained;
    EXPECT_EQ(drained.unfinished, 0) << drained;
    // 1800 receipts and 200 cancellations, without the payment carriers. The other checks look at
    // the rows that are there, so a row gone from the database would show here alone.
    EXPECT_EQ(drained.rows, 2000);
}

// One kind of service failure with the backlog it is tried on. most_runs bounds the draining, so a
// fault that stops all progress fails the case instead of looping for ever. The name serves both
// as the test's suffix and as the label of its FAULT line.
struct ServiceFault {
    const char* name;
    AnswerRule rule;
    int receipts;
    int cancellations;
    int most_runs;
    const char* post_timeout = nullptr;  // seconds, for QUILMORA_TEST_POST_TIMEOUT; none: the real 30 s
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside the type;
// without it a failure would print the struct as raw bytes.
void PrintTo(const ServiceFault& fault, std::ostream* out) { *out << fault.name; }

AnswerRule posts_of_movements(AnswerRule rule) {
    rule.path = "*/movimientos";
    rule.method = "POST";  // the sales resend list's path ends the same way
    return rule;
}

AnswerRule every_third(AnswerRule rule) {
    // Calls 3, 6, 9 and so on up to 3000, a thousand in all; the rule names no call after that.
    for (long long call = 3; call <= 3000; call += 3) rule.calls.push_back(call);
    return posts_of_movements(rule);
}

ServiceFault failing_with(int status) {
    AnswerRule rule;
    rule.status = status;
    return {"service_500_one_in_three", every_third(rule), 300, 30, 30};
}

// This case allows twice as many runs as it has rows, 200 for 90 receipts and 10 cancellations,
// where the status case allows 30 runs for 330 rows.
ServiceFault dropping() {
    AnswerRule rule;
    rule.drop = true;
    return {"service_drops_one_in_three", every_third(rule), 90, 10, 200};
}

// Two answers come after the client has given up on them: a second after the
// post time-out, shortened from 30 s to 3 s for the case.
ServiceFault slower_than_the_timeout() {
    AnswerRule rule;
    rule.calls = {40, 140};
    // Has to stay above the 3 s passed as the post time-out below: at 2 s both answers would
    // arrive in time and the case would test no fault.
    rule.delay = 4s;
    return {"service_slower_than_timeout", posts_of_movements(rule), 300, 30, 10, "3"};
}

// Each parameter gets a fixture of its own, and with it a fresh service, journal and folder, so no
// case sees another's requests.
class ServiceFaults : public FaultSuite, public ::testing::WithParamInterface<ServiceFault> {};

// The loop is drain() written out, because soundness is checked after each run: a wrong mark ends
// the case at once and names the run after which it was found. The rule stays in force throughout,
// so the backlog has to drain in spite of the fault, not after it. The exit status of a run is not
// looked at; the audit decides.
TEST_P(ServiceFaults, LoseNothingAndMarkNothingWrongly) {
    const ServiceFault& fault = GetParam();
    // quilmora-sync takes it from the test's environment.
    const testing_support::ScopedEnvironment post_timeout("QUILMORA_TEST_POST_TIMEOUT", fault.post_timeout);
    FirebirdTestDb db;
    db.execute(backlog_sql(1, fault.receipts, fault.cancellations));
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    service.set_rules({fault.rule});
    int runs = 0;
    FaultAudit state = audit_of(db);
    while (state.unfinished > 0 && runs < fault.most_runs) {
        run_sync(folder.path());
        ++runs;
        state = audit_of(db);
        ASSERT_TRUE(state.sound()) << "after run " << runs << ": " << state;
    }
    report(fault.name, state,
           "runs_to_drain=" + std::to_string(runs) + " requests=" + std::to_string(service.journal().size()));
    EXPECT_EQ(state.unfinished, 0) << state;
}

INSTANTIATE_TEST_SUITE_P(FaultSuite, ServiceFaults,
                         ::testing::Values(failing_with(500), dropping(), slower_than_the_timeout()),
                         [](const ::testing::TestParamInfo<ServiceFault>& fault) {
                             // GoogleTest requires these names to be unique and made of letters,
                             // digits and underscores, so a new fault's name has to keep to that.
                             return std::string(fault.param.name);
                         });

// A promotion answer of `count` promotions whose titles start with `mark`,
// each with three articles on each side, so that storing it takes a while.
std::string promotion_answer(const std::string& mark, int count) {
    std::ostringstream out;
    out << "{\"cantidad\":" << count << ",\"promociones\":[";
    for (int id = 1; id <= count; ++id) {
        if (id > 1) out << ",";
        // The mark has to come first in the title, since promotions_held() tells the runs apart by
        // the title's first letter.
        out << "{\"id\":" << id << ",\"titulo\":\"" << mark << " promocao " << id
            << "\",\"descripcion\":\"d\",\"tipo\":\"Descuento_Fijo\",\"autor\":{\"nombre\":\"Loja\"},"
               "\"detalles\":{\"condiciones\":{\"grupos\":[{\"cantidad\":1,\"articulos\":[";
        // Barcodes are the id, then 0 or 9 for the side, then the article: promotion 12 has 1201
        // to 1203 here and 1291 to 1293 as benefits, so no two articles of an answer share one.
        for (int a = 1; a <= 3; ++a) out << (a > 1 ? "," : "") << "{\"nombre\":\"c" << a << "\",\"codigoBarras\":\"" << id << "0" << a << "\"}";
        out << "]}]},\"beneficios\":{\"grupos\":[{\"cantidad\":1,\"articulos\":[";
        for (int a = 1; a <= 3; ++a) out << (a > 1 ? "," : "") << "{\"nombre\":\"b" << a << "\",\"codigoBarras\":\"" << id << "9" << a << "\"}";
        out << "]}]},\"precio\":10,\"descuento\":1,\"paga\":0},\"vigenciaDesde\":\"2020-01-01T00:00:00.000-0300\","
               "\"vigenciaHasta\":\"2099-12-31T23:59:59.000-0300\",\"limitePromocionesPorTicket\":\"\"}";
    }
    out << "]}";
    return out.str();
}

// Which run the promotion tables hold: "A" or "B" when every title carries
// that run's mark and the promotion ids are that run's, otherwise what is
// there.
std::string promotions_held(FirebirdTestDb& db) {
    // The lowest and highest titles stand for all of them: when both start with the same letter,
    // so does every title sorted between them.
    const auto q = db.select("SELECT COUNT(*) AS n, MIN(tit_prom) AS lo, MAX(tit_prom) AS hi, MAX(id_prom) AS top "
                             "FROM Quilmora_promo");
    const std::string lo = q->text("LO");
    const std::string hi = q->text("HI");
    std::ostringstream seen;
    seen << q->integer("N") << " rows, ids up to " << q->integer("TOP") << ", titles " << lo << " .. " << hi;
    // The test for empty comes first because front() on an empty string is undefined.
    if (lo.empty() || lo.front() != hi.front()) return seen.str();
    // The counts have to match the answers the test sets, 300 for A and 360 for B. A half-stored B
    // with 120 rows passes the letter check but fails here, and comes back as "120 rows, ids up to
    // 120, titles B promocao 1 .. B promocao 99".
    if (lo.front() == 'A' && q->integer("N") == 300 && q->integer("TOP") == 300) return "A";
    if (lo.front() == 'B' && q->integer("N") == 360 && q->integer("TOP") == 360) return "B";
    return seen.str();
}

TEST_F(FaultSuite, PromotionStorageKilledInTheMiddleLeavesTheRunBeforeOrTheRunAfter) {
    FirebirdTestDb db;
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), {{"chkGetPromo", "SIM"}});
    service.set_promotion_answer(promotion_answer("A", 300));
    ASSERT_EQ(run_sync(folder.path()).exit_status, 0);
    // Without a complete A to begin with, a later "A" could not show that a killed run left the
    // tables as they were.
    ASSERT_EQ(promotions_held(db), "A");

    service.set_promotion_answer(promotion_answer("B", 360));
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_ms(100, 4000);
    std::map<std::string, int> held;
    for (int run = 0; run < 8; ++run) {
        SyncProcess sync(folder.path(), {"--once"});
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        sync.kill_now();
        db.end_other_connections();
        const std::string after = promotions_held(db);
        ASSERT_TRUE(after == "A" || after == "B") << "after kill " << run + 1 << " (seed " << seed << "): " << after;
        ++held[after];
    }
    const testing_support::SyncRun last = run_sync(folder.path());
    ASSERT_EQ(last.exit_status, 0) << testing::PrintToString(last.lines);
    EXPECT_EQ(promotions_held(db), "B");
    // The half_runs figure can be a constant: a mixed or partial state after any kill has already
    // ended the test at the assertion in the loop. held["A"] yields 0 when no kill left A, as the
    // map creates the missing entry.
    std::cout << "FAULT promotions_killed: kills=8 seed=" << seed << " held_run_before=" << held["A"]
              << " held_run_after=" << held["B"] << " half_runs=0" << std::endl;
}

TEST_F(FaultSuite, ResendRequestsKilledInTheMiddleNeverMarkARowTheServiceDidNotAnswer) {
    FirebirdTestDb db;
    db.execute(backlog_sql(1, 600, 40));
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    // The day's rows refused once, so that only the service's request sends them again.
    AnswerRule refuse;
    refuse.path = "*/movimientos";
    refuse.status = 400;
    service.set_rules({refuse});
    while (audit_of(db).unfinished > 0) ASSERT_LT(run_sync(folder.path()).exit_status, 2);
    service.set_rules({});
    // With 600 receipts over four registers, these two requests cover 300: numbers 4 to 600 in
    // steps of four on register 1, and 1 to 597 on register 2. Receipts of registers 3 and 4 are
    // not asked for, so the last check leaves them out.
    service.set_resend_requests(testing_support::ResendList::Sales, {{kDay, "1"}, {kDay, "2"}});
    service.set_slow(2ms);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment_ms(100, 2500);
    for (int run = 0; run < 8; ++run) {
        SyncProcess sync(folder.path(), {"--once"});
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        sync.kill_now();
        db.end_other_connections();
        const FaultAudit state = audit_of(db);
        ASSERT_TRUE(state.sound()) << "after kill " << run + 1 << " (seed " << seed << "): " << state;
    }
    service.set_slow(0ms);
    // drain() would not do here: refused rows in state 3 count as finished, so it could return
    // without a single run.
    ASSERT_EQ(run_sync(folder.path()).exit_status, 0);
    const FaultAudit state = audit_of(db);
    report("resend_killed", state, "kills=8 seed=" + std::to_string(seed));
    EXPECT_TRUE(state.sound()) << state;
    // Every receipt of registers 1 and 2 was sent again and taken.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx IN (1, 2) AND sinc_quilmora <> 2")
                  ->integer("N"),
              0);
}

TEST_F(FaultSuite, TwoSynchronizersOnOneFolderNeverPostTheSameReceiptsAtTheSameTime) {
    FirebirdTestDb db;
    write_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    service.set_slow(3ms);
    int refused_runs = 0;
    for (int round = 0; round < 3; ++round) {
        // Each round adds receipts with new numbers, 1 to 400, 401 to 800 and 801 to 1200, so a
        // document posted twice cannot be mistaken for one of another round.
        db.execute(backlog_sql(1 + 400 * round, 400, 0));
        SyncProcess first(folder.path(), {"--once"}, folder.path() / "first.txt");
        // Started before the first is waited for, so that the two overlap, each with an output
        // file of its own.
        SyncProcess second(folder.path(), {"--once"}, folder.path() / "second.txt");
        first.wait();
        second.wait();
        for (const char* output : {"first.txt", "second.txt"}) {
            if (testing_support::read_file(folder.path() / output).find("\tTrabalho não executado\t") !=
                std::string::npos) {
                ++refused_runs;
            }
        }
    }
    const FaultAudit state = audit_of(db);
    report("two_synchronizers", state, "rounds=3 runs_that_found_the_folder_busy=" + std::to_string(refused_runs));
    EXPECT_TRUE(state.sound()) << state;
    // Nothing is killed and no fault is set here, so a document received twice would mean that
    // both programs had posted it.
    EXPECT_EQ(state.documents_posted_again, 0) << state;
    EXPECT_EQ(state.unfinished, 0) << state;
    // If no run had found the folder busy, the two would never have met and the checks above would
    // prove nothing.
    EXPECT_GE(refused_runs, 1);
}

}  // namespace
}  // namespace quilmora

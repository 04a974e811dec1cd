// quilmora-sync run as a process against the Firebird test server and the test
// service, on the paths that once lost data, stalled the queue for good or
// reported a failure as success.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include <nlohmann/json.hpp>

#include "common/clock.h"
#include "tests/e2e/sync_e2e_fixture.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scoped_environment.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing_support::AnswerRule;
using testing_support::closings_in;
using testing_support::JournalRecord;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;

// Read once when the test program starts, so the rows, settings and expected dates of a case all
// count from the same day.
const common::Date kToday = common::SystemClock().now().date;

std::string iso(const common::Date& day) { return common::Formata_Data({day, {}}, "AAAA-MM-DD"); }

// The closing cases build on these helpers: one sets up the pending days, one makes a single
// closing fail, and the other two tell what must have been posted and which date the settings must
// hold afterwards.
class NoLossEndToEnd : public SyncEndToEnd {
protected:
    // Accepted receipts on registers 1 and 2 on each of the four days before
    // today, and settings whose last closing lies five days back: a run posts
    // the four pending days' closings and no movement.
    void four_pending_days() {
        for (int back = 4; back >= 1; --back) {
            for (int cx : {1, 2}) {
                // Ten times the day plus the register keeps the eight receipt numbers apart: 41
                // and 42 four days back, down to 11 and 12 yesterday.
                auto row = testing_support::receipt_row(10 * back + cx, cx, kToday.add_days(-back));
                row.sinc_quilmora = 2;
                insert_receipt(db, row);
            }
        }
        // The walk begins on the day after this date, so the first closing due is that of four
        // days back.
        write_settings({{"DataUltFecha", common::short_date(kToday.add_days(-5))}});
    }
    // The service answers `status` to register 2's closing of the second day.
    void answer_second_closing_of_register_two(int status) {
        AnswerRule rule;
        rule.path = "*/cajas/2/cierresDiarios";
        // Register 2 is closed once a day, so its second closing is that of three days back; the
        // other closings keep the service's usual answer.
        rule.calls = {2};
        rule.status = status;
        service.set_rules({rule});
    }
    // The date as the settings file holds it after a run, not as the program has it in memory. The
    // key must be in the file: 13 is the length of "DataUltFecha=", and 10 that of a date such as
    // 03/11/2020.
    std::string file_last_closing() const {
        const std::string text = testing_support::read_file(folder.path() / "configAPI.ini");
        const std::size_t at = text.find("DataUltFecha=");
        return text.substr(at + 13, 10);
    }
    // The closings expected from `first_back` down to `last_back` days ago, oldest day first and
    // register 1 before 2, as the order is compared too. For (4, 3) that is four entries: both
    // registers four days back, then both three days back.
    std::vector<std::string> days_and_registers(int first_back, int last_back) const {
        std::vector<std::string> expected;
        for (int back = first_back; back >= last_back; --back) {
            for (const char* cx : {"1", "2"}) expected.push_back(iso(kToday.add_days(-back)) + "/" + cx);
        }
        return expected;
    }
};

TEST_F(NoLossEndToEnd, ACancellationWhoseSaleWasNotTakenIsPostedAgainWithIt) {
    for (long long nro : {1, 2}) insert_cancellation(db, testing_support::cancellation_row(nro, 1, kDay));
    AnswerRule sale_fails_once = testing_support::movement_answer("1", 500);
    // The 500 meets only the first post of sale 1, so the second run can succeed; the 400 for sale
    // 2 has no such limit.
    sale_fails_once.calls = {1};
    service.set_rules({sale_fails_once, testing_support::movement_answer("2", 400)});

    // A movement the service turns down does not make the run fail: its outcome is kept in the
    // row's state, and the exit status stays 0.
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    EXPECT_EQ(testing_support::cancellation_state(db, 1), 1);  // the service never took the sale
    EXPECT_EQ(testing_support::cancellation_state(db, 2), 2);  // refused data: the cancellation decides

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    // Both runs together. The cancelling half is sent even when its sale was not taken, and the
    // second run repeats the whole pair of 1, while 2 is not sent again.
    EXPECT_THAT(numeros_posted(), ElementsAre("1", "-1", "2", "-2", "1", "-1"));
    EXPECT_EQ(testing_support::cancellation_state(db, 1), 2);
}

TEST_F(NoLossEndToEnd, AClosingThatFailedForAPassingReasonIsSentAgainFromItsDay) {
    four_pending_days();
    answer_second_closing_of_register_two(500);

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    // The walk stops after the day that failed: four posts, the last of them answered with 500,
    // and nothing for the two later days.
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")), days_and_registers(4, 3));
    // A day counts as closed only when each of its registers is, so the date stays at four days
    // back although register 1 was accepted for the following day.
    EXPECT_EQ(file_last_closing(), common::short_date(kToday.add_days(-4)));

    service.set_rules({});
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    const auto posted = closings_in(posts_to("/cierresDiarios"));
    // The first four posts belong to the first run. The second starts with the failed day as a
    // whole, so register 1 is closed again for it: six posts in all.
    EXPECT_EQ(std::vector<std::string>(posted.begin() + 4, posted.end()), days_and_registers(3, 1));
    EXPECT_EQ(file_last_closing(), common::short_date(kToday.add_days(-1)));
}

TEST_F(NoLossEndToEnd, AClosingTheServiceRefusesIsPassedAndTheWalkGoesOn) {
    four_pending_days();
    answer_second_closing_of_register_two(400);

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    // Unlike a 500, a 400 would be the same on another try, so all eight closings are posted once
    // and the date moves on to yesterday.
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")), days_and_registers(4, 1));
    EXPECT_EQ(file_last_closing(), common::short_date(kToday.add_days(-1)));
}

TEST_F(NoLossEndToEnd, ARegisterWhoseOnlySaleWasCancelledStillReportsTheCancellation) {
    const common::Date yesterday = kToday.add_days(-1);
    auto cancelled = testing_support::cancellation_row(7, 4, yesterday);
    cancelled.sub_tot = 8;
    // Already accepted, so no movement is waiting. With no receipt on register 4, the cancellation
    // alone must bring the register into the day's closing.
    cancelled.sinc_quil = 2;
    insert_cancellation(db, cancelled);
    write_settings({{"DataUltFecha", common::short_date(kToday.add_days(-2))}});

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    const auto closings = posts_to("/cierresDiarios");
    ASSERT_EQ(closings.size(), 1u);
    EXPECT_THAT(closings[0].path, testing::EndsWith("/cajas/4/cierresDiarios"));
    // Compared byte for byte, line ends and the two decimals included. The cancelled 8.00 shows
    // among the cancellations, while the net sales stay at 0.00.
    EXPECT_EQ(closings[0].body, "{\r\n\"montoVentaLiquida\":0.00,\r\n\"cantidadMovimientos\":1,\r\n"
                                "\"montoCancelaciones\":8.00,\r\n\"cantidadCancelaciones\":1,\r\n\"fechaVentas\":\"" +
                                    iso(yesterday) + "\"\r\n}\r\n");
}

TEST_F(NoLossEndToEnd, TheWriteBackNamesTheCompanyOfTheRowItPosted) {
    // The same receipt under two companies, the company option off: both are
    // posted, and each answer reaches its own row only.
    for (const auto& [cod_emp, total] : {std::pair{0, 10.0}, std::pair{5, 55.0}}) {
        // Number, register and day are the same for both rows; only the company tells them apart
        // in the key, and the total lets the test find each one again.
        auto row = testing_support::receipt_row(1, 1, kDay);
        row.cod_emp = cod_emp;
        row.sub_tot = total;
        insert_receipt(db, row);
    }
    AnswerRule first;
    first.path = "*/movimientos";
    first.calls = {1};
    AnswerRule second = first;
    second.calls = {2};
    second.status = 400;
    service.set_rules({first, second});

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    const auto posts = posts_to("/movimientos");
    ASSERT_EQ(posts.size(), 2u);
    // Which company goes first is left open: the total in the first post tells which row was
    // accepted, and the other one must be the refused row.
    const double accepted_total = nlohmann::json::parse(posts[0].body).at("total").get<double>();
    const auto state_of = [&](double total) {
        return db.select("SELECT sinc_quilmora FROM cupom_fiscal WHERE sub_tot = ?", {std::to_string(total)})
            ->integer("SINC_QUILMORA");
    };
    EXPECT_EQ(state_of(accepted_total), 2);
    EXPECT_EQ(state_of(accepted_total == 10.0 ? 55.0 : 10.0), 3);
}

TEST_F(NoLossEndToEnd, ASettingsFileThatCannotBeWrittenDoesNotStopTheClosings) {
    four_pending_days();
    // The settings file is written through a temporary file beside it; a
    // folder that is not empty in its place makes every write fail.
    std::filesystem::create_directory(folder.path() / "configAPI.ini.tmp");
    testing_support::write_file(folder.path() / "configAPI.ini.tmp" / "ocupado", "");

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    // The closings already posted are not held back by a date that cannot be saved: all eight go
    // out in the one run.
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")), days_and_registers(4, 1));
    int recorded = 0;
    for (const std::string& entry : entries(run)) {
        if (entry.rfind("Erro na operação\tNão foi possível gravar o arquivo de configuração", 0) == 0) ++recorded;
    }
    // Four days are closed, yet the failing settings file is told once, not once a day.
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(file_last_closing(), common::short_date(kToday.add_days(-5)));
}

TEST_F(NoLossEndToEnd, AWriteBackTheDatabaseDoesNotCommitIsNeverReportedAsDone) {
    for (long long nro : {1, 2, 3}) receipt(nro);
    // The ERP refuses every commit while receipt 2 reads as accepted.
    db.execute("CREATE EXCEPTION e_recusa 'commit recusado pelo ERP'");
    // The condition first holds when the answer for receipt 2 is written back. The commit for
    // receipt 1 has passed by then, and that for receipt 2 is refused, which leaves its row at 1.
    db.execute("CREATE TRIGGER recusa_commit ON TRANSACTION COMMIT AS BEGIN "
               "IF (EXISTS (SELECT 1 FROM cupom_fiscal WHERE nro_cupom = 2 AND sinc_quilmora = 2)) THEN "
               "EXCEPTION e_recusa; END");

    const auto failed = run_sync(folder.path());
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_THAT(entries(failed), Contains(StartsWith("Erro na operação\testado 2 de 1 - 2 - 03/11/2020 não confirmado")));
    // The run ends at the failed commit, so receipt 3 is not posted and keeps its state for the
    // next run.
    EXPECT_THAT(entries(failed), testing::Not(Contains(StartsWith("Gravação venda: 1 - 3"))));
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 2), 1);
    EXPECT_EQ(testing_support::receipt_state(db, 3), 1);

    db.execute("DROP TRIGGER recusa_commit");
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    // Receipt 2 is sent twice: the service had accepted it, but the ERP did not keep that answer,
    // and a repeated post is preferred to a lost one.
    EXPECT_THAT(numeros_posted(), ElementsAre("1", "2", "2", "3"));
    for (long long nro : {1, 2, 3}) EXPECT_EQ(testing_support::receipt_state(db, nro), 2) << nro;
}

TEST_F(NoLossEndToEnd, RowsThatCannotBeBuiltAreMarkedRefusedAndHoldUpNothing) {
    for (long long nro = 1; nro <= 400; ++nro) {
        receipt(nro, 1);
        // The amount after the caret is a word, so no movement can be built from the receipt.
        testing_support::insert_payment_text(db, nro, 1, kDay, "Dinheiro^dez");
    }
    for (long long nro = 1001; nro <= 1010; ++nro) receipt(nro, 2);

    // The cycle's 400 places are shared between the two registers: register
    // 2's ten go at once, the rest to register 1.
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    // Only register 2's receipts reach the service; a row that cannot be built is marked 3 without
    // a request.
    EXPECT_EQ(numeros_posted().size(), 10u);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 2 AND sinc_quilmora = 2")->integer("N"),
              10);
    // Of the 400 places ten went to register 2, which leaves 390 for register 1 and ten of its
    // rows for the next cycle.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 1 AND sinc_quilmora = 3")->integer("N"),
              390);

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    EXPECT_EQ(numeros_posted().size(), 10u);
    // The second cycle takes the ten rows left over. Had the first 390 not been marked, they would
    // have filled its places again.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 1 AND sinc_quilmora = 3")->integer("N"),
              400);
}

TEST_F(NoLossEndToEnd, RowsWithoutTheirKeyAreNotPostedAndCountedOnceACycle) {
    receipt(1);
    // The date is part of the key by which a row is posted and written back. Without it the row is
    // only counted, here as one cancellation and no sale.
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, sub_tot) "
               "VALUES (2, 1, NULL, 'copia', 1, 5)");
    for (int run_number = 1; run_number <= 2; ++run_number) {
        const auto run = run_sync(folder.path());
        EXPECT_EQ(run.exit_status, 0);
        int recorded = 0;
        for (const std::string& entry : entries(run)) {
            if (entry == "Registros sem chave no ERP\tvendas: 0, cancelamentos: 1 sem número, caixa ou data; não são "
                         "enviados") {
                ++recorded;
            }
        }
        // Checked for each run on its own: the row remains in the ERP, so every cycle tells of it
        // again, but only once.
        EXPECT_EQ(recorded, 1) << run_number;
    }
    EXPECT_THAT(numeros_posted(), ElementsAre("1"));
}

TEST_F(NoLossEndToEnd, ALogFolderThatCannotBeWrittenDoesNotStopTheCycle) {
    receipt(1);
    receipt(2);
    // The refusal of receipt 1 is what makes the program write a log, the one named Vda1_1 in the
    // entry expected below.
    service.set_rules({testing_support::movement_answer("1", 400)});
    // A file where the month's log folder should be.
    std::filesystem::create_directories(log_folder().parent_path());
    testing_support::write_file(log_folder(), "não é uma pasta");

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    // The refusal is still written back to the ERP although its log could not be kept, and receipt
    // 2 is posted after it.
    EXPECT_EQ(testing_support::receipt_state(db, 1), 3);
    EXPECT_EQ(testing_support::receipt_state(db, 2), 2);
    EXPECT_THAT(entries(run), Contains(StartsWith("Erro ao gravar log: Vda1_1\tNão foi possível gravar ")));
}

TEST_F(NoLossEndToEnd, ADatabaseThatCannotBeReachedEndsTheRunWithAClearMessage) {
    // An empty path is reported by the name of its setting and the file it stands in, so that the
    // reader knows what to fill in.
    write_settings({{"PATH ARDEVA", ""}});
    const auto empty = run_sync(folder.path());
    EXPECT_EQ(empty.exit_status, 1);
    EXPECT_THAT(entries(empty), Contains("Erro na operação\t\"PATH ARDEVA\" está vazio em " +
                                         (folder.path() / "configAPI.ini").string()));

    // quilmora-sync takes the connect's budget, shortened from 10 s, from
    // the test's environment.
    const testing_support::ScopedEnvironment budget("QUILMORA_TEST_ERP_CONNECT_TIMEOUT", "3");
    const testing_support::DroppingPort dropping;
    // The port goes between the host and the path, after a slash, as Firebird's connection strings
    // have it.
    write_settings({{"PATH ARDEVA", "127.0.0.1/" + std::to_string(dropping.port()) + ":/erp.fdb"}});
    const auto start = std::chrono::steady_clock::now();
    const auto silent = run_sync(folder.path());
    // A loose limit: three seconds of waiting plus the start of the process must fit in it even on
    // a slow computer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(silent.exit_status, 1);
    // The message names the shortened budget, which shows that this limit ended the wait and not
    // some other failure of the connection.
    EXPECT_THAT(entries(silent), Contains(HasSubstr("não respondeu em 3 s")));
}

}  // namespace
}  // namespace quilmora

// quilmora-sync run as a process against the Firebird test server and the test
// service: what the store sees of the posting cycle.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <nlohmann/json.hpp>

#include "common/clock.h"
#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing_support::AnswerRule;
using testing_support::JournalRecord;
using testing_support::run_sync;

using testing_support::SyncEndToEnd;

// One run must treat seven answers separately: 200 and 208 leave the receipt at state 2, 400 moves
// it to 3, and 500, 401 and even 201 leave it at 1, still to be posted. The run ends with 0
// although four posts failed.
TEST_F(SyncEndToEnd, EveryAnswerIsJudgedOnItsOwnAndWrittenBack) {
    const struct {
        int status;
        int state_after;
        bool log_file;
        const char* entry;
    } cases[] = {
        {200, 2, false, "Gravação venda: 1 - 1 - 03/11/2020\t200: Ok"},
        {400, 3, true, "Erro gravação: 1 - 2 - 03/11/2020\tHTTP/1.1 400 Bad Request"},
        {500, 1, true, "Erro gravação: 1 - 3 - 03/11/2020\tHTTP/1.1 500 Internal Server Error"},
        {208, 2, false, "Gravação venda: 1 - 4 - 03/11/2020\t208: Ok"},
        {401, 1, true, "Erro gravação: 1 - 5 - 03/11/2020\tHTTP/1.1 401 Unauthorized"},
        {201, 1, true, "Erro Gravação: 1 - 6 - 03/11/2020\terro API=201: erro nao catalogado"},
        {200, 2, false, "Gravação venda: 1 - 7 - 03/11/2020\t200: Ok"},
    };
    std::vector<AnswerRule> rules;
    // The receipt number is the table index plus one, and the expected entries carry it in their
    // text. A case inserted in the middle shifts every later number, and also the Vda2_1.txt check
    // below, which relies on the 400 being second.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        receipt(static_cast<long long>(i + 1));
        rules.push_back(testing_support::movement_answer(std::to_string(i + 1), cases[i].status));
    }
    service.set_rules(rules);

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    ASSERT_FALSE(run.lines.empty());
    const auto first = SyncEndToEnd::columns(run.lines.front());
    // Both ASSERTs stop the test here, because front() on an empty list and the indexes 0 to 3
    // below would otherwise read out of bounds.
    ASSERT_EQ(first.size(), 4u);
    // Its digits as 9s (gtest's regular expressions on Windows have no classes).
    const auto shape = [](std::string text) {
        for (char& c : text) c = c >= '0' && c <= '9' ? '9' : c;
        return text;
    };
    EXPECT_EQ(shape(first[0]), "99/99/9999");
    EXPECT_EQ(shape(first[1]), "99:99:99");
    EXPECT_EQ(first[2] + "\t" + first[3], "Abriu post-vendas\t");
    const auto printed = entries(run);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const long long nro = static_cast<long long>(i + 1);
        EXPECT_EQ(testing_support::receipt_state(db, nro), cases[i].state_after) << cases[i].status;
        EXPECT_THAT(printed, Contains(cases[i].entry));
        // The file's absence is checked as strictly as its presence: an answer of 200 or 208 must
        // leave no log behind.
        EXPECT_EQ(std::filesystem::exists(log_folder() / ("Vda" + std::to_string(nro) + "_1.txt")), cases[i].log_file)
            << cases[i].status;
    }
    // The log of a 400: status, status line, an empty body line, then the document.
    const std::string log = testing_support::read_file(log_folder() / "Vda2_1.txt");
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // document may change without breaking it.
    EXPECT_EQ(log.rfind("400\r\nHTTP/1.1 400 Bad Request\r\n\r\n{\r\n\"fecha\":\"2020-11-03T10:00:00.000-0300\",\r\n", 0),
              0u);
    EXPECT_THAT(log, HasSubstr("\"numero\":\"2\",\r\n"));
}

// A backlog is worked off 400 documents a cycle, the places shared between
// the registers: register 2's 150 receipts leave register 1 (300 receipts
// and 2 cancellations) 250 places, and the next cycle takes the rest.
TEST_F(SyncEndToEnd, ABacklogIsWorkedOff400DocumentsACycle) {
    // Receipts 1 to 300 go to register 1 and 301 to 450 to register 2, so a posted number alone
    // tells which register it came from.
    for (long long nro = 1; nro <= 450; ++nro) receipt(nro, nro <= 300 ? 1 : 2);
    for (long long nro : {1001, 1002}) insert_cancellation(db, testing_support::cancellation_row(nro, 1, kDay));

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    auto numeros = numeros_posted();
    ASSERT_EQ(numeros.size(), 400u);
    EXPECT_EQ(numeros.front(), "1");
    // Index 249 is the last of register 1's 250 places and index 250 the first of register 2's
    // 150, which pins down both the split and the order of posting.
    EXPECT_EQ(numeros[249], "250");
    EXPECT_EQ(numeros[250], "301");
    EXPECT_EQ(numeros.back(), "450");
    EXPECT_EQ(testing_support::receipt_state(db, 250), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 251), 1);
    EXPECT_EQ(testing_support::receipt_state(db, 450, 2), 2);
    // Register 1's cancellations come after its receipts, so with receipts 251 to 300 still
    // waiting they got no place in this cycle.
    EXPECT_EQ(testing_support::cancellation_state(db, 1001), 1);

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    numeros = numeros_posted();
    // The list also holds the first run's posts: 400, then the 50 receipts left over, then two
    // posts for each of the two cancellations, its number and the same number negated, makes 454.
    // Index 400 is therefore the second run's first post.
    ASSERT_EQ(numeros.size(), 454u);
    EXPECT_EQ(numeros[400], "251");
    EXPECT_EQ(std::vector<std::string>(numeros.end() - 4, numeros.end()),
              (std::vector<std::string>{"1001", "-1001", "1002", "-1002"}));
    EXPECT_EQ(testing_support::receipt_state(db, 300), 2);
    EXPECT_EQ(testing_support::cancellation_state(db, 1002), 2);
}

TEST_F(SyncEndToEnd, TheCompanyOptionSelectsAndWritesBackOnlyItsCompany) {
    write_settings({{"chkCodEmpArdeva", "SIM"}, {"edtcodempardeva", "5"}});
    // Both companies hold receipt 1 of the same register, so a write-back that left the company
    // out of its key would change both rows and fail the state checks below.
    receipt(1, 1, 5);
    receipt(1, 1, 0);  // the same receipt number of another company
    auto cancellation = testing_support::cancellation_row(2, 1, kDay);
    cancellation.cod_emp = 5;
    insert_cancellation(db, cancellation);
    cancellation.cod_emp = 0;
    insert_cancellation(db, cancellation);

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    EXPECT_EQ(numeros_posted(), (std::vector<std::string>{"1", "2", "-2"}));
    // Sorting by company puts company 0 first, so the first row must still be at 1 and the next
    // one at 2.
    const auto states = db.select("SELECT cod_emp, sinc_quilmora FROM cupom_fiscal ORDER BY cod_emp");
    EXPECT_EQ(states->integer("SINC_QUILMORA"), 1);  // company 0
    states->next();
    EXPECT_EQ(states->integer("SINC_QUILMORA"), 2);  // company 5
    const auto cancelled = db.select("SELECT cod_emp, sinc_quil FROM QUILMORA_DELETE ORDER BY cod_emp");
    EXPECT_EQ(cancelled->integer("SINC_QUIL"), 1);
    cancelled->next();
    EXPECT_EQ(cancelled->integer("SINC_QUIL"), 2);
}

// The service going down in the middle of a run: the post without an answer
// leaves its row and its register for the next run, which posts the rest.
// A run in which no post is answered at all ends on the failure.
TEST_F(SyncEndToEnd, TheServiceGoingDownLeavesTheRestForTheNextRun) {
    for (long long nro = 1; nro <= 5; ++nro) receipt(nro);
    // From the third request on, the service drops every connection.
    AnswerRule down;
    // Calls 1 and 2 are answered, so receipts 1 and 2 reach state 2, and receipt 3 is the first to
    // lose its answer. The range goes on to 20 so that later requests of the same run fail too.
    for (long long call = 3; call <= 20; ++call) down.calls.push_back(call);
    down.drop = true;
    service.set_rules({down});

    const auto failed = run_sync(folder.path());
    EXPECT_THAT(entries(failed), testing::Contains(testing::StartsWith("Caixa 1 no próximo ciclo\t")));
    EXPECT_EQ(testing_support::receipt_state(db, 2), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 3), 1);
    EXPECT_EQ(testing_support::receipt_state(db, 5), 1);

    service.set_drop(true);
    const auto unreachable = run_sync(folder.path());
    EXPECT_EQ(unreachable.exit_status, 1) << "no post was answered";
    EXPECT_THAT(entries(unreachable), testing::Contains(testing::StartsWith("Erro na operação\t")));

    // The failures were set up in two ways, by switch and by rule, so both are undone before the
    // run that has to succeed.
    service.set_drop(false);
    service.set_rules({});
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    for (long long nro = 1; nro <= 5; ++nro) EXPECT_EQ(testing_support::receipt_state(db, nro), 2) << nro;
}

// A receipt whose post always loses its connection, and a register the
// service does not know (404 to each post) with more receipts waiting than a
// cycle takes: neither holds up the other registers, nor the closing.
TEST_F(SyncEndToEnd, ARowOrARegisterTheServiceNeverTakesHoldsUpNoOther) {
    const common::Date today = common::SystemClock().now().date;
    // With the last closing two days back, yesterday is the one finished day left to close.
    // Receipt 500, already at state 2, gives register 2 a sale on that day without adding a post.
    write_settings({{"DataUltFecha", common::short_date(today.add_days(-2))}});
    auto closed = testing_support::receipt_row(500, 2, today.add_days(-1));
    closed.sinc_quilmora = 2;
    insert_receipt(db, closed);
    receipt(1, 1);
    receipt(2, 1);
    for (long long nro = 11; nro <= 15; ++nro) receipt(nro, 2);
    testing_support::insert_receipts(db, testing_support::receipt_row(1001, 9, kDay), 450);
    AnswerRule lost = testing_support::movement_answer("1", 200);
    lost.drop = true;
    AnswerRule unknown;
    unknown.path = "*/cajas/9/movimientos";
    unknown.status = 404;
    service.set_rules({lost, unknown});

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    std::map<std::string, int> posted;
    // Each movement reads register, colon, number, as in "2:11", so the text before the colon
    // counts the posts per register.
    for (const std::string& m : testing_support::movements_in(service.journal())) ++posted[m.substr(0, m.find(':'))];
    EXPECT_EQ(posted["1"], 1) << "register 1 waits behind its receipt 1";
    EXPECT_EQ(posted["2"], 5);
    // Register 1 takes two places of the cycle though only its first receipt is sent, and register
    // 2 takes five: 400 - 2 - 5 = 393.
    EXPECT_EQ(posted["9"], 393) << "the rest of the cycle's 400";
    for (long long nro = 11; nro <= 15; ++nro) EXPECT_EQ(testing_support::receipt_state(db, nro, 2), 2) << nro;
    EXPECT_EQ(testing_support::receipt_state(db, 1), 1);
    EXPECT_EQ(testing_support::receipt_state(db, 2), 1);
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")),
              std::vector<std::string>{common::Formata_Data({today.add_days(-1), {}}, "AAAA-MM-DD") + "/2"});
}

TEST_F(SyncEndToEnd, AReceiptThatCannotBeBuiltDoesNotHoldUpTheOthers) {
    receipt(1);
    receipt(2);
    receipt(3);
    // The second payment line has text where the amount belongs, so receipt 2 fails before
    // anything is sent. It goes to state 3, and its log keeps the offending text.
    testing_support::insert_payment_text(db, 2, 1, kDay, "Dinheiro^12,50\r\nCartao^sem valor");

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(numeros_posted(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(testing_support::receipt_state(db, 2), 3);
    EXPECT_THAT(entries(run), Contains(testing::StartsWith("Erro documento: 1 - 2 - 03/11/2020\t")));
    EXPECT_THAT(testing_support::read_file(log_folder() / "Vda2_1.txt"), HasSubstr("Cartao^sem valor"));
}

TEST_F(SyncEndToEnd, AKilledRunNeverLeavesARowAcceptedWithoutItsAnswer) {
    for (long long nro = 1; nro <= 40; ++nro) receipt(nro);
    // Forty posts, one after another at 100 ms each, take about four seconds, which leaves time to
    // kill the process between the sixth request and the last.
    service.set_slow(std::chrono::milliseconds(100));
    {
        testing_support::SyncProcess sync(folder.path(), {"--once"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The deadline keeps a process that never posts from hanging the test; the lower bound on
        // accepted rows then fails instead.
        while (service.journal().size() < 6 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        sync.kill_now();
    }
    std::map<std::string, int> answered;
    for (const JournalRecord& r : service.journal()) {
        if (r.method == "POST" && r.path.find("/movimientos") != std::string::npos) {
            answered[nlohmann::json::parse(r.body).at("numero").get<std::string>()] = r.status;
        }
    }
    // The rule is checked in one direction only: a row at state 2 must have a 200 or 208 in the
    // journal. An answered post whose row is still at 1 is allowed, since the kill may fall
    // between the answer and its write-back.
    int accepted = 0;
    for (long long nro = 1; nro <= 40; ++nro) {
        if (testing_support::receipt_state(db, nro) != 2) continue;
        ++accepted;
        // The presence check comes first because operator[] on a map would insert a status of 0
        // for a missing number.
        ASSERT_TRUE(answered.count(std::to_string(nro))) << nro;
        EXPECT_TRUE(answered[std::to_string(nro)] == 200 || answered[std::to_string(nro)] == 208) << nro;
    }
    // Six requests were seen before the kill, so four accepted rows leave room for two not yet
    // written back. Fewer than 40 proves that the run was cut short.
    EXPECT_GE(accepted, 4);
    EXPECT_LT(accepted, 40);
}

}  // namespace
}  // namespace quilmora

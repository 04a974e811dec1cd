#include "synchronizer/sales/posting_cycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "synchronizer/service/http_answer.h"
#include "tests/synchronizer/sales/sales_job_fixture.h"

namespace quilmora::sales {
namespace {

using jobs::DayRows;
using jobs::PendingRows;
using jobs::RefusedRows;
using testing::ElementsAre;
using testing_support::AnswerRule;

const common::Date kDay{2020, 11, 3};

class PostingCycleTest : public testing_support::SalesJobTest {
protected:
    PostingCycleTest() {
        // The closing is not due unless a test says so.
        schedule.uPostFecha = 1'000'000;
        set_last_closing(clock.now().date.add_days(-1));
    }

    void receipt(long long nro, int cx = 1, int sinc = 1, const common::Date& day = kDay) {
        auto row = testing_support::receipt_row(nro, cx, day);
        row.sinc_quilmora = sinc;
        insert_receipt(db, row, {testing_support::ItemRow{}});
    }
    void cancellation(long long nro, int cx = 1, int sinc = 1, const common::Date& day = kDay) {
        auto row = testing_support::cancellation_row(nro, cx, day);
        row.sinc_quil = sinc;
        insert_cancellation(db, row);
    }
    std::vector<std::string> movements_posted() const { return testing_support::movements_in(service.journal()); }

    common::SchedulerClock scheduler{clock};
    DailyClosing closing{context()};
    PostingCycle cycle{context(), scheduler, closing};
};

TEST_F(PostingCycleTest, DataModeRepostsTheWholeDayAndARegisterLimitsOnlyTheSales) {
    receipt(1, 1, 2);
    receipt(2, 1, 3);
    receipt(3, 2, 1);
    receipt(4, 1, 1, kDay.add_days(1));  // another day
    cancellation(5, 1, 2);
    cancellation(6, 2, 1);
    testing_support::insert_payment_text(db, 1, 1, kDay, "Dinheiro^10.00");

    cycle.PostVendas(DayRows{kDay, std::nullopt});
    EXPECT_THAT(movements_posted(), ElementsAre("1:1", "1:2", "2:3", "1:5", "1:-5", "2:6", "2:-6"));

    const auto before = movements_posted().size();
    cycle.PostVendas(DayRows{kDay, "2"});
    const auto all = movements_posted();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
                ElementsAre("2:3", "1:5", "1:-5", "2:6", "2:-6"));
    EXPECT_EQ(receipt_state(db, 2), 2);
    EXPECT_EQ(receipt_state(db, 4), 1);
}

TEST_F(PostingCycleTest, EveryDocumentOfABatchCarriesItsOwnItemsAndPaymentTextHoweverFarApartItsRowsLie) {
    // Each receipt's one item is the product of its number, and its payment
    // text pays its number in reais; accepted receipts lie among the waiting
    // ones, on their registers and days and between their numbers.
    const struct {
        long long nro;
        int cx;
        int days_back;
        int sinc;
    } rows[] = {
        {1, 1, 0, 1}, {2, 1, 0, 1}, {10, 1, 0, 2}, {40, 1, 0, 1},  // 40 lies far from 1 and 2
        {5, 2, 0, 1}, {6, 2, 0, 2}, {7, 2, 151, 1}, {8, 2, 150, 2},  // a receipt of long ago still waiting
    };
    std::vector<std::pair<long long, int>> waiting;
    const auto add = [&](long long nro, int cx, const common::Date& day, int sinc) {
        auto row = testing_support::receipt_row(nro, cx, day);
        row.sinc_quilmora = sinc;
        testing_support::ItemRow item;
        item.cod_mer = nro;
        insert_receipt(db, row, {item});
        testing_support::insert_payment_text(db, nro, cx, day, "Dinheiro^" + std::to_string(nro) + ".00");
        if (sinc == 1) waiting.emplace_back(nro, cx);
    };
    for (const auto& r : rows) add(r.nro, r.cx, kDay.add_days(-r.days_back), r.sinc);
    // More days than one read of the payment texts takes, each with an accepted neighbour.
    for (int day = 1; day <= 20; ++day) {
        add(100 + 2 * day, 3, kDay.add_days(-day), 1);
        add(101 + 2 * day, 3, kDay.add_days(-day), 2);
    }

    cycle.PostVendas(PendingRows{});
    const auto posts = posts_to("/movimientos");
    ASSERT_EQ(posts.size(), waiting.size());
    for (const auto& post : posts) {
        const auto doc = nlohmann::json::parse(post.body);
        const std::string numero = doc.at("numero");
        ASSERT_EQ(doc.at("detalles").size(), 1u) << numero;
        EXPECT_EQ(doc.at("detalles")[0].at("codigoArticulo"), numero);
        ASSERT_EQ(doc.at("pagos").size(), 1u) << numero;
        EXPECT_EQ(doc.at("pagos")[0].at("importe").get<double>(), std::stod(numero));
    }
    for (const auto& [nro, cx] : waiting) EXPECT_EQ(receipt_state(db, nro, cx), 2) << nro;
}

TEST_F(PostingCycleTest, ADayIsPostedWholeBatchAfterBatchAndThePendingModesKeepTheirFourHundred) {
    auto first = testing_support::receipt_row(1, 1, kDay);
    first.sinc_quilmora = 2;
    testing_support::insert_receipts(db, first, 500);
    first.nro_cupom = 501;
    first.sinc_quilmora = 1;
    testing_support::insert_receipts(db, first, 350);
    receipt(1, 2, 3);
    receipt(2, 1, 1, kDay.add_days(1));  // another day
    for (long long nro : {901, 902, 903}) cancellation(nro, 1, 2);
    // Posts that fail leave their rows as they were, and are not taken again.
    service.set_rules({testing_support::movement_answer("7", 409), testing_support::movement_answer("455", 500),
                       testing_support::movement_answer("-902", 409)});

    cycle.PostVendas(DayRows{kDay, std::nullopt});
    std::vector<std::string> expected;
    for (long long nro = 1; nro <= 850; ++nro) expected.push_back("1:" + std::to_string(nro));
    expected.push_back("2:1");
    for (const char* numero : {"901", "-901", "902", "-902", "903", "-903"}) expected.push_back(std::string("1:") + numero);
    EXPECT_EQ(movements_posted(), expected);
    EXPECT_EQ(receipt_state(db, 7), 2);  // it was accepted before and is not written back now
    EXPECT_EQ(receipt_state(db, 455), 2);
    EXPECT_EQ(receipt_state(db, 600), 2);
    EXPECT_EQ(receipt_state(db, 1, 2), 2);
    EXPECT_EQ(cancellation_state(db, 902), 2);
    EXPECT_EQ(receipt_state(db, 2), 2);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora = 1")->integer("N"), 1);

    // The regular cycle still takes 400 documents a tick.
    db.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1");
    const auto before = movements_posted().size();
    cycle.PostVendas(PendingRows{});
    EXPECT_EQ(movements_posted().size() - before, 400u);
    // Of 852 receipts, 400 posted and 7 answered 409 again.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora = 1")->integer("N"), 453);
}

TEST_F(PostingCycleTest, PendentesThreeRepostsTheRejectedOnly) {
    receipt(1, 1, 3);
    receipt(2, 1, 1);
    receipt(3, 1, 2);
    cancellation(4, 1, 3);
    cancellation(5, 1, 1);
    service.set_rules({testing_support::movement_answer("-4", 400)});
    const jobs::JobReport report = cycle.PostVendas(RefusedRows{});
    EXPECT_THAT(movements_posted(), ElementsAre("1:1", "1:4", "1:-4"));
    EXPECT_EQ(receipt_state(db, 1), 2);
    EXPECT_EQ(cancellation_state(db, 4), 3);
    EXPECT_EQ(receipt_state(db, 2), 1);
    // Two rows handled: one accepted, one refused. The texts to show are the
    // last post's: its body, and its refusal followed by that body.
    EXPECT_EQ(report.posted, 2);
    EXPECT_EQ(report.accepted, 1);
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.waiting, 0);
    const std::string last_body = posts_to("/movimientos").back().body;
    EXPECT_EQ(report.texts.mmoRequest, last_body);
    EXPECT_EQ(report.texts.mmoErro, "400\r\nHTTP/1.1 400 Bad Request\r\n\r\n" + last_body);
    EXPECT_EQ(report.texts.mmoResult, "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(diagnostics.mmoErro, report.texts.mmoErro) << "given to show as the post was judged";
}

TEST_F(PostingCycleTest, ACancellationIsPostedTwiceAndWrittenBackOnlyOnceItsSaleWasTaken) {
    cancellation(2935);
    testing_support::insert_payment_text(db, 2935, 1, kDay, "Dinheiro^10.00");
    AnswerRule sale_fails_once = testing_support::movement_answer("2935", 500);
    sale_fails_once.calls = {1};
    service.set_rules({sale_fails_once});
    cycle.PostVendas(PendingRows{});

    const auto posts = posts_to("/movimientos");
    ASSERT_EQ(posts.size(), 2u);
    const auto first = nlohmann::json::parse(posts[0].body);
    const auto second = nlohmann::json::parse(posts[1].body);
    EXPECT_EQ(first.at("numero"), "2935");
    EXPECT_EQ(first.at("cancelacion"), false);
    EXPECT_EQ(second.at("numero"), "-2935");
    EXPECT_EQ(second.at("cancelacion"), true);
    EXPECT_EQ(first.at("pagos").size(), 1u);
    // The service holds a cancellation of a sale it never received: the row
    // stays waiting, so that the next cycle posts both again.
    EXPECT_EQ(cancellation_state(db, 2935), 1);
    EXPECT_EQ(base_url.qualUrlColeta, 2);  // the 500 moved the base URL selection
    // Operations are cut after 40 characters, as the activity list keeps them.
    EXPECT_THAT(entries(), ElementsAre("Erro cancelamento p.1: 1 - 2935 - 03/11/ | HTTP/1.1 500 Internal Server Error",
                                       "Venda cancelada p.2 (-): 1 - 2935 - 03/1 | 200: Ok"));
    EXPECT_TRUE(std::filesystem::exists(log_file("Dlt p.12935_1.txt")));
    EXPECT_FALSE(std::filesystem::exists(log_file("Dlt p.22935_1.txt")));
    // The carrier row of the same receipt keeps its state.
    const auto carrier = db.select("SELECT sinc_quil FROM QUILMORA_DELETE WHERE memo_quil LIKE 'Dinheiro%'");
    EXPECT_EQ(carrier->integer("SINC_QUIL"), 99);

    cycle.PostVendas(PendingRows{});
    EXPECT_THAT(movements_posted(), ElementsAre("1:2935", "1:-2935", "1:2935", "1:-2935"));
    EXPECT_EQ(cancellation_state(db, 2935), 2);
    EXPECT_EQ(db.select("SELECT sinc_quil FROM QUILMORA_DELETE WHERE memo_quil LIKE 'Dinheiro%'")->integer("SINC_QUIL"),
              99);
}

TEST_F(PostingCycleTest, NothingRunsWhileTheFlagOrTheSettingIsOff) {
    receipt(1);
    job_settings.pathBDArdva = testing_support::unreachable_server_path();  // any database access would fail
    schedule.podePostVenda = false;
    cycle.PostVendas(PendingRows{});
    schedule.podePostVenda = true;
    job_settings.chkPostVenda = false;
    cycle.PostVendas(PendingRows{});
    EXPECT_TRUE(service.journal().empty());
    EXPECT_TRUE(entries().empty());
}

TEST_F(PostingCycleTest, TheFirstAcceptedPostMovesALastClosingOfJanuary2020ToToday) {
    receipt(1);
    receipt(2);
    service.set_rules({testing_support::movement_answer("1", 400)});
    set_last_closing({2020, 1, 1});
    cycle.PostVendas(PendingRows{});
    EXPECT_NE(settings_file_text().find("DataUltFecha=10/11/2020"), std::string::npos);
}

TEST_F(PostingCycleTest, TheClosingRunsAtTheEndWhenDueAndMovesItsDueTime) {
    receipt(1, 1, 2, kDay);
    set_last_closing(kDay.add_days(-1));
    schedule.uPostFecha = 0;
    settings.controls().timerFecha = 660;
    cycle.PostVendas(PendingRows{});  // nothing pending, the closing still runs
    EXPECT_EQ(posts_to("/cierresDiarios").size(), 1u);
    EXPECT_EQ(schedule.uPostFecha, 12 * 3600 + 660);
    EXPECT_TRUE(schedule.podePostVenda);
    EXPECT_FALSE(dtm.connected());

    set_last_closing(kDay.add_days(-1));
    cycle.PostVendas(PendingRows{});  // not due again yet
    EXPECT_EQ(posts_to("/cierresDiarios").size(), 1u);
}

// A post that finds no answer (here the service drops the connection of one
// receipt's post, every time) leaves its row, and the rest of its register,
// for the next cycle: the other registers, their cancellations and the
// closing go on. Nothing is marked without its answer.
TEST_F(PostingCycleTest, APostWithoutAnswerHoldsUpOnlyItsRegister) {
    for (long long nro : {1, 2, 3}) receipt(nro, 1);
    for (long long nro : {11, 12}) receipt(nro, 2);
    cancellation(4, 1);
    cancellation(13, 2);
    AnswerRule lost = testing_support::movement_answer("2", 200);
    lost.drop = true;
    service.set_rules({lost});
    schedule.uPostFecha = 0;
    cycle.PostVendas(PendingRows{});

    EXPECT_THAT(movements_posted(), ElementsAre("1:1", "1:2", "2:11", "2:12", "2:13", "2:-13"));
    EXPECT_EQ(receipt_state(db, 1), 2);
    EXPECT_EQ(receipt_state(db, 2), 1);
    EXPECT_EQ(receipt_state(db, 3), 1);
    EXPECT_EQ(cancellation_state(db, 4), 1);
    EXPECT_EQ(receipt_state(db, 11, 2), 2);
    EXPECT_EQ(cancellation_state(db, 13, 2), 2);
    EXPECT_THAT(entries(), testing::Contains("Caixa 1 no próximo ciclo | o envio do cupom 2 ficou sem resposta; os "
                                             "outros caixas seguem agora"));
    EXPECT_NE(schedule.uPostFecha, 0) << "the closing's turn came";
    EXPECT_TRUE(schedule.podePostVenda);
    EXPECT_TRUE(schedule.podeGetPromo);
    EXPECT_FALSE(dtm.connected());
}

// When a second register's post finds no answer before any post of the
// cycle was answered, the service is out of reach: the cycle ends there,
// without trying the other registers or the closing, and leaves itself idle.
TEST_F(PostingCycleTest, WhenNoPostIsAnsweredTheServiceIsOutOfReachAndTheCycleEnds) {
    for (int cx : {1, 2, 3}) receipt(cx, cx);
    service.set_drop(true);
    schedule.uPostFecha = 0;
    EXPECT_THROW(cycle.PostVendas(PendingRows{}), service::TransportError);
    EXPECT_THAT(movements_posted(), ElementsAre("1:1", "2:2"));
    for (int cx : {1, 2, 3}) EXPECT_EQ(receipt_state(db, cx, cx), 1);
    EXPECT_EQ(schedule.uPostFecha, 0);
    EXPECT_TRUE(schedule.podePostVenda);
    EXPECT_TRUE(schedule.podeGetPromo);
    EXPECT_FALSE(dtm.connected());
}

// A register the service refuses for a passing reason (404: it does not know
// it) with more receipts waiting than a cycle takes still leaves every other
// register its place in the cycle.
TEST_F(PostingCycleTest, TheCycleIsSharedBetweenTheRegisters) {
    auto unknown = testing_support::receipt_row(1, 9, kDay);
    testing_support::insert_receipts(db, unknown, 450);
    for (long long nro = 1001; nro <= 1010; ++nro) receipt(nro, 1);
    cancellation(2001, 1);
    cancellation(2002, 1);
    AnswerRule not_known;
    not_known.path = "*/cajas/9/movimientos";
    not_known.status = 404;
    service.set_rules({not_known});
    cycle.PostVendas(PendingRows{});

    std::map<std::string, int> per_register;
    for (const std::string& posted : movements_posted()) ++per_register[posted.substr(0, posted.find(':'))];
    // The 12 documents of register 1 (the cancellations posted twice), and
    // the rest of the 400 for register 9.
    EXPECT_EQ(per_register["1"], 14);
    EXPECT_EQ(per_register["9"], 388);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 1 AND sinc_quilmora = 2")->integer("N"),
              10);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE nro_cx = 9 AND sinc_quilmora = 1")->integer("N"),
              450);
}

TEST_F(PostingCycleTest, ADocumentThatCannotBeBuiltIsRecordedMarkedRefusedAndTheCycleGoesOn) {
    receipt(1);
    receipt(2);
    testing_support::insert_payment_text(db, 1, 1, kDay, "Dinheiro^dez reais");
    auto bad = testing_support::cancellation_row(3, 1, kDay);
    bad.memo_quil = "2020-11-03T10:00:00.000-0300\r\nsem marcador\r\n";
    insert_cancellation(db, bad);
    cancellation(4);

    const jobs::JobReport report = cycle.PostVendas(PendingRows{});
    EXPECT_THAT(movements_posted(), ElementsAre("1:2", "1:4", "1:-4"));
    EXPECT_EQ(report.posted, 4);
    EXPECT_EQ(report.accepted, 2);
    EXPECT_EQ(report.refused, 2);
    EXPECT_EQ(report.waiting, 0);
    // Marked as data the service will not take, so they hold up no later cycle.
    EXPECT_EQ(receipt_state(db, 1), 3);
    EXPECT_EQ(cancellation_state(db, 3), 3);
    EXPECT_EQ(receipt_state(db, 2), 2);
    EXPECT_EQ(cancellation_state(db, 4), 2);
    const auto all = entries();
    EXPECT_THAT(all[0], testing::StartsWith("Erro documento: 1 - 1 - 03/11/2020 | "));
    const std::string log = testing_support::read_file(log_file("Vda1_1.txt"));
    EXPECT_NE(log.find("dez reais"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(log_file("Dlt p.13_1.txt")));
}

TEST_F(PostingCycleTest, APaymentTextComesFromTheCarrierOfTheReceiptsCompanyWhenTheOptionIsOn) {
    auto sale = testing_support::receipt_row(1, 1, kDay);
    sale.cod_emp = 5;
    insert_receipt(db, sale, {testing_support::ItemRow{}});
    insert_payment_text(db, 1, 1, kDay, "Cheque^10.00", 7);
    insert_payment_text(db, 1, 1, kDay, "Debito^10.00", 5);
    insert_payment_text(db, 1, 1, kDay.add_days(1), "Credito^10.00", 5);  // another day's receipt 1
    job_settings.chkCodEmpArdeva = true;
    job_settings.edtcodempardeva = "5";
    cycle.PostVendas(PendingRows{});
    ASSERT_EQ(posts_to("/movimientos").size(), 1u);
    const auto pagos = nlohmann::json::parse(posts_to("/movimientos")[0].body).at("pagos");
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(pagos[0].at("codigoTipoPago"), 13);

    // Without the option any carrier of the receipt's number, register and day counts.
    db.execute("DELETE FROM QUILMORA_DELETE WHERE cod_emp = 5 AND sinc_quil = 99 AND data_cupom = ?",
               {testing_support::sql_date_text(kDay)});
    db.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1");
    job_settings.chkCodEmpArdeva = false;
    cycle.PostVendas(PendingRows{});
    const auto again = nlohmann::json::parse(posts_to("/movimientos").back().body).at("pagos");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].at("codigoTipoPago"), 11);
}

TEST_F(PostingCycleTest, TheCyclesPostsShareOneConnectionAndEachIsARequestOfItsOwn) {
    for (int nro = 1; nro <= 50; ++nro) receipt(nro, 1 + nro % 2);
    AnswerRule cookie;
    cookie.path = "*/movimientos";
    cookie.calls = {1};
    cookie.headers = {{"Set-Cookie", "sessao=abc; Path=/"}};
    service.set_rules({cookie});
    cycle.PostVendas(PendingRows{});

    const auto posts = posts_to("/movimientos");
    ASSERT_EQ(posts.size(), 50u);
    for (const auto& post : posts) {
        EXPECT_EQ(post.peer_port, posts.front().peer_port) << "a second connection";
        for (const char* header : {"Authorization", "pdv-version", "backEnd-version", "Content-Type", "Accept"}) {
            EXPECT_EQ(post.header_values(header).size(), 1u) << header;
        }
        EXPECT_TRUE(post.header_values("Cookie").empty());
    }
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora = 2")->integer("N"), 50);
}

TEST_F(PostingCycleTest, AServiceClosingItsConnectionsLosesAndDoublesNothing) {
    for (long long nro = 1; nro <= 30; ++nro) receipt(nro);
    AnswerRule every_third;
    every_third.path = "*/movimientos";
    for (long long call = 3; call <= 30; call += 3) every_third.calls.push_back(call);
    every_third.headers = {{"Connection", "close"}};
    service.set_rules({every_third});
    cycle.PostVendas(PendingRows{});

    std::vector<std::string> expected;
    for (long long nro = 1; nro <= 30; ++nro) expected.push_back("1:" + std::to_string(nro));
    EXPECT_EQ(movements_posted(), expected);
    std::set<int> connections;
    for (const auto& post : posts_to("/movimientos")) connections.insert(post.peer_port);
    EXPECT_EQ(connections.size(), 10u);
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora = 2")->integer("N"), 30);
}

TEST_F(PostingCycleTest, AConnectionThatDiesWithAPostInFlightNeverSendsItTwice) {
    for (long long nro = 1; nro <= 4; ++nro) receipt(nro);
    AnswerRule dies;
    dies.path = "*/movimientos";
    dies.calls = {3};  // over the connection the first two posts used
    dies.drop = true;
    service.set_rules({dies});
    cycle.PostVendas(PendingRows{});
    EXPECT_THAT(movements_posted(), ElementsAre("1:1", "1:2", "1:3"));
    EXPECT_EQ(receipt_state(db, 2), 2);
    EXPECT_EQ(receipt_state(db, 3), 1);
    EXPECT_EQ(receipt_state(db, 4), 1) << "its register waits for the next cycle";
}

}  // namespace
}  // namespace quilmora::sales

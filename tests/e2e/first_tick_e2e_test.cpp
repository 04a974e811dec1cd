// quilmora-sync --once run as a process against the Firebird test server and
// the test service: the whole first scheduler tick, every job in its place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/clock.h"
#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::JournalRecord;
using testing_support::ResendList;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;

// One request of the journal in short: a GET by what it asks for, a movement
// by its register and number, a closing by its day and register.
std::string in_short(const JournalRecord& r) {
    const std::string what = r.path.substr(r.path.rfind('/') + 1);
    if (r.method == "GET") return "GET " + what;
    const std::string before = r.path.substr(0, r.path.rfind('/'));
    const std::string caixa = before.substr(before.rfind('/') + 1);
    const auto body = nlohmann::json::parse(r.body);
    if (what == "movimientos") return "movimiento " + caixa + ":" + body.at("numero").get<std::string>();
    return "cierre " + body.at("fechaVentas").get<std::string>() + "/" + caixa;
}

TEST_F(SyncEndToEnd, TheFirstTickPostsSalesAndTheDueClosingThenPromotionsThenResendRequests) {
    const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
    const std::string ontem = common::short_date(yesterday);
    const std::string iso_ontem = common::Formata_Data({yesterday, {}}, "AAAA-MM-DD");
    write_settings({{"chkGetPromo", "SIM"}, {"DataUltFecha", common::short_date(yesterday.add_days(-1))}});
    receipt(1, 1);
    receipt(2, 2);
    auto accepted = testing_support::receipt_row(3, 1, yesterday);  // closed by the pending walk
    accepted.sinc_quilmora = 2;
    insert_receipt(db, accepted);
    service.set_promotion_answer(R"({"cantidad":1,"promociones":[{"id":7,"titulo":"Café","tipo":"Descuento_Fijo",)"
                                 R"("detalles":{"descuento":10},"vigenciaDesde":"2024-01-01T00:00:00",)"
                                 R"("vigenciaHasta":"2099-12-31T23:59:59"}]})");
    service.set_resend_requests(ResendList::Sales, {{"2020-11-03", "2"}});
    service.set_resend_requests(ResendList::Closings, {{"2020-11-03", "1"}});

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    std::vector<std::string> requests;
    for (const JournalRecord& r : service.journal()) requests.push_back(in_short(r));
    EXPECT_THAT(requests, ElementsAre("movimiento 1:1", "movimiento 2:2", "cierre " + iso_ontem + "/1",
                                      "GET promocionesConLimitePorTicket", "GET movimientos", "movimiento 2:2",
                                      "GET cierresDiarios", "cierre 2020-11-03/1"));
    EXPECT_THAT(entries(run), ElementsAre("Abriu post-vendas\t", "Gravação venda: 1 - 1 - 03/11/2020\t200: Ok",
                                          "Gravação venda: 2 - 2 - 03/11/2020\t200: Ok",
                                          "Fechamento: " + ontem + " / Cx: 1\t200: ok", "Leitura de promoções\tOk",
                                          "Promoções processada sistema ZEL\tJson= 1 / Gravadas: 1",
                                          "Leitura de reenvio-venda\tOk",
                                          "Gravação venda: 2 - 2 - 03/11/2020\t200: Ok",
                                          "Leitura de reenvio-fecha\tOk", "Fechamento: 03/11/2020 / Cx: 1\t200: ok"));
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM Quilmora_promo")->integer("N"), 1);
    // The closing asked for moved the last closing date back to its day.
    EXPECT_THAT(testing_support::read_file(folder.path() / "configAPI.ini"), HasSubstr("DataUltFecha=03/11/2020\r\n"));
}

}  // namespace
}  // namespace quilmora

// quilmora-sync run as a process against the Firebird test server and the test
// service: what the store sees of an answer holding promotions the ERP cannot
// take.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;
using Json = nlohmann::ordered_json;

// The id is passed as Json rather than a number so that a test can send text such as "P-2". The
// same single-article group serves as condition and as benefit, so each promotion carries two
// articles.
Json promocao(const Json& id, const std::string& desde) {
    // nlohmann::json turns a brace list made only of pairs that start with a string into an
    // object, so the lists are built with Json::array.
    const Json grupos = Json::array(
        {{{"cantidad", 1}, {"articulos", Json::array({{{"nombre", "Café 500g"}, {"codigoBarras", "789"}}})}}});
    return Json{{"id", id},
                {"titulo", "Promoção"},
                {"tipo", "Descuento_Fijo"},
                {"autor", {{"nombre", "Marketing"}}},
                {"detalles", {{"condiciones", {{"grupos", grupos}}}, {"beneficios", {{"grupos", grupos}}},
                              {"descuento", 10}}},
                {"vigenciaDesde", desde},
                {"vigenciaHasta", "2099-12-31T23:59:59.000-0300"}};
}

TEST_F(SyncEndToEnd, APromotionTheErpCannotTakeIsNamedAndTheOthersAreStored) {
    write_settings({{"chkGetPromo", "SIM"}});
    const std::string valid = "2024-01-01T00:00:00.000-0300";
    // The second promotion has a text id and the third starts on 30 February; the valid ones stand
    // on both sides, so stopping at the first bad one would lose promotion 4.
    const Json promocoes = Json::array({promocao(1, valid), promocao("P-2", valid),
                                        promocao(3, "2024-02-30T00:00:00.000-0300"), promocao(4, valid)});
    service.set_promotion_answer(Json{{"cantidad", 4}, {"promociones", promocoes}}.dump());

    const auto run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    const auto printed = entries(run);
    EXPECT_THAT(printed, Contains("Promoção não gravada: P-2\tO id não é um número inteiro"));
    EXPECT_THAT(printed, Contains(testing::AllOf(testing::StartsWith("Promoção não gravada: 3\t"),
                                                 testing::HasSubstr("02/30/2024"))));
    EXPECT_THAT(printed, Contains("Promoções processada sistema ZEL\tJson= 4 / Gravadas: 2"));
    std::vector<long long> active;
    for (auto q = db.select("SELECT id_prom FROM Quilmora_promo WHERE atv_prom = 'T' ORDER BY id_prom"); !q->eof();
         q->next()) {
        active.push_back(q->integer("ID_PROM"));
    }
    EXPECT_EQ(active, (std::vector<long long>{1, 4}));
    // Two stored promotions with one condition and one benefit article each give 4 rows; items
    // left behind by a rejected promotion would raise the count.
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM Quilmora_item")->integer("N"), 4);
}

}  // namespace
}  // namespace quilmora

/*
 * Builds promotions as JSON in the service's shape, runs the download and the storage over them,
 * and reads the stored rows back with SQL. The JSON from promocao and grupo stays open to change
 * until resposta turns it into text. run() hands the downloaded text, be it an answer or a
 * failure, to the storage and returns an exception's message, so a test compares text instead of
 * catching.
 */
#include "tests/synchronizer/promotions/promotion_job_fixture.h"

namespace quilmora::testing_support {

Json promocao(int id) {
    return Json{{"id", id},
                {"titulo", "Promoção " + std::to_string(id)},
                {"descripcion", "Descrição"},
                {"tipo", "Descuento_Fijo"},
                {"autor", {{"nombre", "Marketing"}}},
                {"detalles",
                 {{"condiciones", {{"grupos", Json::array({grupo(1, {{"Café 500g", "789"}})})}}},
                  {"beneficios", {{"grupos", Json::array({grupo(1, {{"Café 500g", "789"}})})}}},
                  {"precio", 0},
                  {"descuento", 10},
                  {"paga", 0}}},
                {"vigenciaDesde", "2024-01-01T00:00:00.000-0300"},
                {"vigenciaHasta", "2024-12-31T23:59:59.000-0300"},
                {"limitePromocionesPorTicket", 1}};
}

Json grupo(double cantidad, const std::vector<std::pair<std::string, std::string>>& articulos) {
    // Starts as an array because a default Json is null: without articles the member must still be
    // written as [].
    Json list = Json::array();
    for (const auto& [nombre, codigo] : articulos) list.push_back({{"nombre", nombre}, {"codigoBarras", codigo}});
    return Json{{"cantidad", cantidad}, {"articulos", list}};
}

std::string resposta(const std::vector<Json>& promocoes) {
    // The count is taken from the vector, so it agrees with the array; no promotions give a count
    // of 0 and [].
    return Json{{"cantidad", promocoes.size()}, {"promociones", promocoes}}.dump();
}

// Noon on 1 July 2024 lies inside promocao's validity, so an unaltered promotion is stored as
// active.
PromotionJobTest::PromotionJobTest() : JobTest(at(2024, 7, 1, 12, 0, 0)) { job_settings.chkGetPromo = true; }

std::string PromotionJobTest::run() {
    // Kept in the member before anything can throw, so a test can still inspect it after the
    // storage fails.
    downloaded = download.GetPromocoes();
    if (!downloaded) return "o download não foi feito";
    try {
        // What the program's jobs give the storage: the text of the answer,
        // or of the failure.
        storage.Trata_leitura_Json(jobs::text_of(*downloaded));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::optional<StoredPromotion> PromotionJobTest::promotion(int id) {
    const auto q = db.select("SELECT * FROM Quilmora_promo WHERE id_prom = ?", {std::to_string(id)});
    if (q->eof()) return std::nullopt;
    return StoredPromotion{q->text("TIT_PROM"),         q->text("DESC_PROM"),  q->text("TIPO_PROM"),
                           q->timestamp("VIG_IN_DH"),   q->timestamp("VIG_OUT_DH"), q->text("AUTOR_PROM"),
                           q->text("ATV_PROM"),         q->integer("ID_SINC"), q->integer("LIM_POR_TICKET")};
}

std::vector<StoredItem> PromotionJobTest::items(int id) {
    std::vector<StoredItem> found;
    const auto q = db.select("SELECT * FROM Quilmora_item WHERE id_prom = ? ORDER BY tipo_item, cod_bar_prom",
                             {std::to_string(id)});
    for (; !q->eof(); q->next()) {
        found.push_back({q->text("TIPO_ITEM"), q->text("COD_BAR_PROM"), q->text("NOM_PRO_PROM"),
                         q->decimal("PRECO_PROM"), q->decimal("DESC_PROM"), q->decimal("PAGA_PROM"),
                         q->decimal("QTD_PROM"), q->integer("COD_RED_PROM")});
    }
    return found;
}

long long PromotionJobTest::count(const std::string& table) {
    // A table name cannot be a bound parameter, hence the concatenation. Firebird folds the
    // unquoted alias n to upper case, so it is read as N.
    return db.select("SELECT COUNT(*) AS n FROM " + table)->integer("N");
}

}  // namespace quilmora::testing_support

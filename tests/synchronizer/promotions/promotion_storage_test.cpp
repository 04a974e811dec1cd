// The promotions downloaded from the test service and stored in the ERP of the
// Firebird test server.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "synchronizer/jobs/job_context.h"
#include "tests/synchronizer/promotions/promotion_job_fixture.h"

namespace quilmora::testing_support {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

const common::DateTime kNoon = at(2024, 7, 1, 12, 0, 0);

bool same(const common::DateTime& a, const common::DateTime& b) { return a.date == b.date && a.time == b.time; }

using PromotionStorageTest = PromotionJobTest;

TEST_F(PromotionStorageTest, AFirstArrivalIsInsertedActiveAndTheNextRunUpdatesTheSameRows) {
    Json first = promocao(1);
    // The double quotes have to survive the JSON text and the apostrophe the SQL, on the insert
    // and again on the update.
    first["titulo"] = "Leve 3, pague 2 \"Feijão\" d'Ávila";
    serve({first, promocao(2)});

    ASSERT_EQ(run(), "");
    EXPECT_THAT(entries(), ElementsAre("Leitura de promoções | Ok",
                                       "Promoções processada sistema ZEL | Json= 2 / Gravadas: 2"));
    auto stored = promotion(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->atv_prom, "T");
    EXPECT_EQ(stored->id_sinc, 12 * 3600);  // the seconds of the day when the run started
    EXPECT_EQ(stored->tit_prom, "Leve 3, pague 2 \"Feijão\" d'Ávila");
    EXPECT_EQ(count("Quilmora_promo"), 2);
    // Two promotions, each with one article on each of two sides: 2 x 1 x 2 = 4 rows.
    EXPECT_EQ(count("Quilmora_item"), 4);

    // Moves the run mark from 43200 to 43500. The new mark shows that the second run wrote the
    // row, and the unchanged counts show that it inserted none.
    clock.advance(300);
    ASSERT_EQ(run(), "");
    stored = promotion(1);
    EXPECT_EQ(stored->atv_prom, "T");
    EXPECT_EQ(stored->id_sinc, 12 * 3600 + 300);
    // An update stores the title exactly as the insert did.
    EXPECT_EQ(stored->tit_prom, "Leve 3, pague 2 \"Feijão\" d'Ávila");
    EXPECT_EQ(count("Quilmora_promo"), 2);
    EXPECT_EQ(count("Quilmora_item"), 4);
}

// Being active takes two things: the promotion is among those this run stored, and the clock lies
// within its validity. The four promotions differ only in their dates, so each result comes from
// one bound.
TEST_F(PromotionStorageTest, PromotionsMissingFromTheAnswerOrOutsideTheirValidityBecomeInactive) {
    Json ended = promocao(2);
    ended["vigenciaHasta"] = "2024-06-30T23:59:59.000-0300";
    Json not_begun = promocao(3);
    not_begun["vigenciaDesde"] = "2024-07-02T00:00:00.000-0300";
    Json ends_now = promocao(4);
    ends_now["vigenciaHasta"] = "2024-07-01T12:00:00.000-0300";
    serve({promocao(1), ended, not_begun, ends_now});
    ASSERT_EQ(run(), "");
    EXPECT_EQ(promotion(1)->atv_prom, "T");
    EXPECT_EQ(promotion(2)->atv_prom, "F");  // although in the answer
    EXPECT_EQ(promotion(3)->atv_prom, "F");  // written, and deactivated in the same run
    // This run's mark on an inactive row proves that the promotion was written and not skipped for
    // its dates.
    EXPECT_EQ(promotion(3)->id_sinc, 12 * 3600);
    EXPECT_EQ(items(3).size(), 2u);
    EXPECT_EQ(promotion(4)->atv_prom, "T");  // the end of the window is part of it

    // The next day promotion 1 is gone from the answer, and 3 has begun.
    clock.set(at(2024, 7, 2, 9, 0, 0));
    // At 09:00 the run mark is 32400, below the 43200 promotion 1 got the day before. Marks
    // restart each day, so a row from another run has to be recognised by a different mark, not by
    // a smaller one.
    serve({not_begun});
    ASSERT_EQ(run(), "");
    EXPECT_EQ(promotion(1)->atv_prom, "F");
    EXPECT_EQ(promotion(3)->atv_prom, "T");

    // A store without promotions.
    clock.advance(60);
    // An empty list is a valid answer: the run succeeds and makes the remaining promotions
    // inactive. A failed download, in contrast, must leave them active.
    serve({});
    ASSERT_EQ(run(), "");
    EXPECT_THAT(entries(), Contains("Promoções processada sistema ZEL | Json= 0 / Gravadas: 0"));
    EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM Quilmora_promo WHERE atv_prom = 'T'")->integer("N"), 0);
    // Promotions that leave the answer are kept as inactive rows; none is deleted.
    EXPECT_EQ(count("Quilmora_promo"), 4);
}

TEST_F(PromotionStorageTest, ThePromotionRowHoldsItsFieldsAsTheErpKeepsThem) {
    const struct {
        const char* tipo;
        const char* tipo_prom;
        // Held as Json because the limit may arrive as a number, a text or null. Empty text and
        // null both become 0, while the text "2" becomes 2.
        Json limite;
        long long lim_por_ticket;
    } cases[] = {
        {"DESCUENTO_FIJO", "desconto_fixo", "", 0},
        {"Precio_fijo", "preco_fixo", 3, 3},
        {"Lleva_paga", "leva_paga", nullptr, 0},
        {"Adicional_descuento", "adicional_desconto", "2", 2},
        {"Adicional_regalo", "adicional_regalo", 1, 1},
        {"Descuento_Variable", "desconto_variavel", 10, 10},
    };
    std::vector<Json> promocoes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Json p = promocao(static_cast<int>(i + 1));
        // The upper-case DESCUENTO_FIJO gives the same ERP type as the Descuento_Fijo that
        // promocao writes, so letter case does not matter.
        p["tipo"] = cases[i].tipo;
        p["limitePromocionesPorTicket"] = cases[i].limite;
        promocoes.push_back(p);
    }
    // The prefix has 21 characters, so a cut to 50 keeps 29 of the x's. The cut counts characters:
    // ç and ã take two bytes each in UTF-8, and a cut at 50 bytes would keep only 27.
    promocoes[0]["titulo"] = "Promoção de inverno: " + std::string(49, 'x');  // 70 characters
    promocoes[0]["descripcion"] = std::string(60, 'd');
    promocoes[0]["vigenciaDesde"] = "2020-06-10T15:12:00.000-0300";
    // The clock time is stored as written: the -0300 offset shifts nothing and the .123 is
    // dropped, which leaves 08:05:09.
    promocoes[0]["vigenciaHasta"] = "2030-01-31T08:05:09.123-0300";
    // The opening {"nombre":" takes 11 of the 30 characters and the name 15, which leaves room for
    // four more: ","e. Without the quotes, ",e" stays behind the name. The shorter "Marketing"
    // fits with its closing quote and loses nothing.
    promocoes[0]["autor"] = {{"nombre", "Gerência Loja 1"}, {"email", "loja1@quilmora.com"}};
    serve(promocoes);

    ASSERT_EQ(run(), "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto stored = promotion(static_cast<int>(i + 1));
        ASSERT_TRUE(stored) << cases[i].tipo;
        EXPECT_EQ(stored->tipo_prom, cases[i].tipo_prom) << cases[i].tipo;
        EXPECT_EQ(stored->lim_por_ticket, cases[i].lim_por_ticket) << cases[i].tipo;
    }
    const auto first = promotion(1);
    EXPECT_EQ(first->tit_prom, "Promoção de inverno: " + std::string(29, 'x'));
    EXPECT_EQ(first->desc_prom, std::string(50, 'd'));
    EXPECT_TRUE(same(first->vig_in_dh, at(2020, 6, 10, 15, 12, 0)));
    EXPECT_TRUE(same(first->vig_out_dh, at(2030, 1, 31, 8, 5, 9)));
    // The author object's text is held in 30 characters, then cut.
    EXPECT_EQ(first->autor_prom, "Gerência Loja 1,e");
    EXPECT_EQ(promotion(2)->autor_prom, "Marketing");
}

TEST_F(PromotionStorageTest, TheArticlesOfTheFirstGroupOfEachSideAreStored) {
    Json fixed = promocao(1);  // 10 for 3: each at 3.33
    fixed["tipo"] = "Precio_fijo";
    fixed["detalles"]["precio"] = 10;
    // Two groups on the condition side, of which only the first may reach the table; the 60-letter
    // name tests the cut to the column's 50.
    fixed["detalles"]["condiciones"]["grupos"] = Json::array(
        {grupo(3, {{"Café 500g", "789"}, {std::string(60, 'n'), "790"}}), grupo(2, {{"Arroz 5kg", "791"}})});
    Json take_pay = promocao(2);
    take_pay["tipo"] = "Lleva_paga";
    take_pay["detalles"]["precio"] = 10;
    take_pay["detalles"]["paga"] = 2;
    take_pay["detalles"]["descuento"] = nullptr;
    serve({fixed, take_pay});

    ASSERT_EQ(run(), "");
    const auto fixed_items = items(1);
    // One benefit and two conditions. Sorted by side and then barcode, index 0 is the benefit 789,
    // 1 the condition 789 and 2 the condition 790.
    ASSERT_EQ(fixed_items.size(), 3u);  // 791, of the second condition group, is not stored
    const StoredItem& benefit = fixed_items[0];
    EXPECT_EQ(benefit.tipo_item, "beneficio");
    EXPECT_EQ(benefit.cod_bar_prom, "789");
    EXPECT_EQ(benefit.preco_prom, 10);  // the benefit group's quantity is 1
    const StoredItem& coffee = fixed_items[1];
    EXPECT_EQ(coffee.tipo_item, "condicao");  // the same barcode on both sides: two rows
    EXPECT_EQ(coffee.cod_bar_prom, "789");
    EXPECT_EQ(coffee.nom_pro_prom, "Café 500g");
    // Compared exactly, so the price has to be stored rounded to cents: 10 / 3 = 3.3333 becomes
    // 3.33.
    EXPECT_EQ(coffee.preco_prom, 3.33);
    EXPECT_EQ(coffee.qtd_prom, 3);
    // The discount belongs to the whole promotion and is repeated on its article rows, whereas the
    // quantity comes from the article's own group.
    EXPECT_EQ(coffee.desc_prom, 10);
    EXPECT_EQ(coffee.cod_red_prom, 0);
    EXPECT_EQ(fixed_items[2].nom_pro_prom, std::string(50, 'n'));
    EXPECT_EQ(fixed_items[2].preco_prom, 3.33);

    const auto take_pay_items = items(2);
    ASSERT_EQ(take_pay_items.size(), 2u);
    for (const StoredItem& item : take_pay_items) {
        EXPECT_EQ(item.preco_prom, 10) << item.tipo_item;
        EXPECT_EQ(item.paga_prom, 2) << item.tipo_item;
        EXPECT_EQ(item.desc_prom, 0) << item.tipo_item;  // a missing number counts as 0
    }
}

TEST_F(PromotionStorageTest, AnUnknownTypeNoQuantityOrAnEmptySideStoreWhatCanBeStored) {
    Json no_quantity = promocao(1);  // a fixed price without a quantity stays whole
    no_quantity["tipo"] = "Precio_fijo";
    no_quantity["detalles"]["precio"] = 12.5;
    // A quantity of 0 here and a missing one on the benefit side both rule out the division by
    // quantity, so 12.5 is expected on both rows.
    no_quantity["detalles"]["condiciones"]["grupos"] = Json::array({grupo(0, {{"Café 500g", "789"}})});
    no_quantity["detalles"]["beneficios"]["grupos"][0].erase("cantidad");
    Json unknown = promocao(2);
    unknown["tipo"] = "Combo_especial";
    Json one_sided = promocao(3);  // a condition without groups, no benefit at all
    // An empty group list and a missing side are two ways to have no articles. Neither is an
    // error: the promotion row is stored and counted, without items.
    one_sided["detalles"]["condiciones"]["grupos"] = Json::array();
    one_sided["detalles"].erase("beneficios");
    // Placed after the refused promotion to show that the run goes on, and given another type so
    // that a value left over from an earlier promotion would be noticed.
    Json after_unknown = promocao(4);
    after_unknown["tipo"] = "Lleva_paga";
    serve({no_quantity, unknown, one_sided, after_unknown});

    ASSERT_EQ(run(), "");
    const auto whole = items(1);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].preco_prom, 12.5);
    EXPECT_EQ(whole[1].preco_prom, 12.5);
    EXPECT_EQ(whole[1].qtd_prom, 0);

    // Only the unknown type is left out, neither row nor items, which makes three stored out of
    // four.
    EXPECT_FALSE(promotion(2));
    EXPECT_TRUE(items(2).empty());
    EXPECT_THAT(entries(), Contains("Promoção não gravada: 2 | Tipo de promoção desconhecido: Combo_especial"));
    EXPECT_EQ(promotion(4)->tipo_prom, "leva_paga");

    ASSERT_TRUE(promotion(3));
    EXPECT_TRUE(items(3).empty());
    EXPECT_THAT(entries(), Contains("Promoções processada sistema ZEL | Json= 4 / Gravadas: 3"));
}

TEST_F(PromotionStorageTest, AnErrorAnswerIsKeptAndTheStorageAfterItWritesNothing) {
    serve({promocao(1)});
    ASSERT_EQ(run(), "");
    EXPECT_EQ(read_file(log_file("ult_get_promo.txt")), resposta({promocao(1)}) + "\r\n");  // UTF-8

    AnswerRule error;
    error.status = 500;
    service.set_rules({error});
    // A run at this time would mark rows with 43260, so the 43200 expected below shows that the
    // failed one did not touch promotion 1.
    clock.advance(60);
    EXPECT_EQ(run(), "Resposta de promoções sem o formato esperado: promoção sem id");

    EXPECT_EQ(downloaded, std::optional<jobs::DownloadResult>(
                              jobs::DownloadFailure{"HTTP/1.1 500 Internal Server Error"}));
    // The file holds just the last download: the failure text replaces the earlier answer.
    EXPECT_EQ(read_file(log_file("ult_get_promo.txt")), "HTTP/1.1 500 Internal Server Error\r\n");
    EXPECT_EQ(entries().back(), "Erro na operação | HTTP/1.1 500 Internal Server Error");  // no storage entry
    const auto stored = promotion(1);
    EXPECT_EQ(stored->atv_prom, "T");
    EXPECT_EQ(stored->id_sinc, 12 * 3600);
    // The connection has to be closed on the way out of an exception too, and both flags set
    // again, or later jobs would find the synchronizer still busy.
    EXPECT_FALSE(dtm.connected());
    EXPECT_TRUE(schedule.podeGetPromo && schedule.podePostVenda);
}

TEST_F(PromotionStorageTest, ARunWhoseWriteFailsLeavesThePromotionTablesAsTheyWere) {
    Json before = promocao(1);
    before["titulo"] = "Antes";
    serve({before});
    ASSERT_EQ(run(), "");

    Json changed = promocao(1);
    changed["titulo"] = "Depois";
    changed["detalles"]["condiciones"]["grupos"] = Json::array({grupo(1, {{"Arroz 5kg", "791"}})});
    Json impossible = promocao(2);
    // A missing id fails the whole run, unlike an id of the wrong form, which costs only its own
    // promotion. It comes second so that the changes to promotion 1 are already written and have
    // to be undone.
    impossible.erase("id");  // an answer without the expected shape
    serve({changed, impossible});
    clock.advance(60);
    EXPECT_NE(run(), "");
    EXPECT_FALSE(dtm.connected());

    // Not even the next job's connect commits what the failed run wrote.
    jobs::JobContext next_job = context();
    // Opening and closing the connection once more would bring out any work left pending by the
    // failed run; the checks that follow must still find the old rows.
    jobs::conecta_erp(next_job);
    dtm.dtmConectArdeva(false);
    EXPECT_EQ(promotion(1)->tit_prom, "Antes");
    EXPECT_EQ(promotion(1)->id_sinc, 12 * 3600);
    EXPECT_FALSE(promotion(2));
    EXPECT_EQ(items(1).size(), 2u);
    EXPECT_THAT(entries(), Not(Contains("Promoções processada sistema ZEL | Json= 2 / Gravadas: 2")));

    // The same change alone then succeeds, so the failure left nothing behind that blocks a later
    // run.
    serve({changed});
    ASSERT_EQ(run(), "");
    EXPECT_EQ(promotion(1)->tit_prom, "Depois");
    EXPECT_EQ(items(1).size(), 3u);  // 789 keeps its condition row: articles are never removed
}

TEST_F(PromotionStorageTest, APromotionThatCannotBeStoredIsLeftOutWholeAndNamedAndTheOthersAreStored) {
    Json before = promocao(30);
    before["titulo"] = "Antes";
    serve({before});
    ASSERT_EQ(run(), "");

    // Each spoilt promotion, what spoils it and the reason recorded.
    const struct {
        // Json, so that a text, a fraction and an integer too large for its column can all stand
        // as ids. The last passes the check for whole numbers and is refused with an overflow.
        Json id;
        // Runs after the id and title are set. It does nothing where the id alone is what spoils
        // the promotion.
        std::function<void(Json&)> spoil;
        // A fragment looked for anywhere in the message, since the rest of the wording may come
        // from the database.
        const char* reason;
    } cases[] = {
        {"abc", [](Json&) {}, "O id não é um número inteiro"},
        {2.5, [](Json&) {}, "O id não é um número inteiro"},
        {9999999999LL, [](Json&) {}, "numeric overflow"},
        {31, [](Json& p) { p["vigenciaHasta"] = "2024-02-30T00:00:00.000-0300"; }, "02/30/2024 00:00:00"},
        {32, [](Json& p) { p["detalles"]["precio"] = "dez"; }, "Valor de precio não é um número: dez"},
        {33, [](Json& p) { p["detalles"]["beneficios"]["grupos"] = Json::object(); }, "JSON de tipo inválido"},
        // A quantity beyond its column, refused after the promotion's row
        // was written, which is taken back with it.
        {30, [](Json& p) { p["detalles"]["beneficios"]["grupos"][0]["cantidad"] = 1e30; }, "numeric overflow"},
    };
    std::vector<Json> answer{promocao(1)};
    for (const auto& c : cases) {
        // The 40 is only a starting value, replaced by the case's id on the next line.
        Json p = promocao(40);
        p["id"] = c.id;
        p["titulo"] = "Depois";
        c.spoil(p);
        answer.push_back(p);
        // The list holds an even number of elements here, so the good ids run 3, 5, ... 15.
        // Together with promotion 1 that makes 8 good ones among 15, and none meets the ids from
        // 30 to 33.
        answer.push_back(promocao(static_cast<int>(answer.size()) + 1));  // a good one after each
    }
    serve(answer);
    clock.advance(60);
    ASSERT_EQ(run(), "");

    const auto all = entries();
    for (const auto& c : cases) {
        // dump() would put quotes around a text id, but the entry names it without them: abc, not
        // "abc".
        const std::string id = c.id.is_string() ? c.id.get<std::string>() : c.id.dump();
        const std::string operation = "Promoção não gravada: " + id + " | ";
        const auto entry = std::find_if(all.begin(), all.end(), [&](const std::string& e) {
            // rfind from position 0 matches only at the start, so the id must be the one named in
            // the operation, not a number found elsewhere in the entry.
            return e.rfind(operation, 0) == 0 && e.find(c.reason) != std::string::npos;
        });
        EXPECT_NE(entry, all.end()) << id << ": " << c.reason;
    }
    EXPECT_THAT(all, Contains("Promoções processada sistema ZEL | Json= 15 / Gravadas: 8"));
    for (int id = 1; id <= 15; id += 2) {
        ASSERT_TRUE(promotion(id)) << id;
        EXPECT_EQ(promotion(id)->atv_prom, "T") << id;
        EXPECT_EQ(items(id).size(), 2u) << id;
    }
    // The text, fractional and oversized ids are not looked up here; the total at the end covers
    // them, as 8 good rows and promotion 30 make 9.
    for (int id : {31, 32, 33}) {
        EXPECT_FALSE(promotion(id)) << id;
        EXPECT_TRUE(items(id).empty()) << id;
    }
    // The promotion stored before keeps what it held, and, missing from what
    // this run stored, is made inactive.
    EXPECT_EQ(promotion(30)->tit_prom, "Antes");
    EXPECT_EQ(promotion(30)->atv_prom, "F");
    EXPECT_EQ(items(30).size(), 2u);
    EXPECT_EQ(count("Quilmora_promo"), 9);
}

TEST_F(PromotionStorageTest, TheServicesAnswerOfAStoreIsStoredWhole) {
    // The folder and the file name are joined as they are, so the macro's value has to end with a
    // separator.
    service.set_promotion_answer(read_file(std::string(QUILMORA_SERVICE_FIXTURES) + "promociones.txt"));
    ASSERT_EQ(run(), "");
    EXPECT_THAT(entries(), Contains("Promoções processada sistema ZEL | Json= 6 / Gravadas: 6"));

    const struct {
        int id;
        const char* tipo_prom;
        const char* atv_prom;
        // The price expected on the condition row, which is index 1 because the benefit sorts
        // first.
        double preco_condicao;
    } expected[] = {
        {101, "desconto_fixo", "T", 0},        {102, "preco_fixo", "T", 25},
        {103, "leva_paga", "T", 8.99},         {104, "adicional_desconto", "T", 0},
        {105, "desconto_variavel", "F", 0},    // ended in 2023
        {106, "adicional_regalo", "F", 0},     // begins in 2031
    };
    for (const auto& e : expected) {
        const auto stored = promotion(e.id);
        ASSERT_TRUE(stored) << e.id;
        EXPECT_EQ(stored->tipo_prom, e.tipo_prom) << e.id;
        EXPECT_EQ(stored->atv_prom, e.atv_prom) << e.id;
        const auto stored_items = items(e.id);
        ASSERT_EQ(stored_items.size(), 2u) << e.id;  // one article a side; 104's second condition group is not read
        EXPECT_EQ(stored_items[1].preco_prom, e.preco_condicao) << e.id;
    }
    EXPECT_EQ(promotion(103)->tit_prom, "Leve 3, pague 2 \"Feijão carioca\"");
    EXPECT_EQ(promotion(103)->autor_prom, "Gerência Loja 1");
    EXPECT_EQ(promotion(103)->lim_por_ticket, 0);
    EXPECT_EQ(items(104)[1].nom_pro_prom, "Refrigerante guaraná 2L");
    // The storage works on the fixture's own tables and leaves the promotion list loaded when it
    // ends.
    EXPECT_EQ(tables.tblJson1.row_count(), 6u);  // what the test pages show
}

TEST_F(PromotionStorageTest, TheStorageStoresTheAnswerItIsGiven) {
    // Called without run() and without a download: the text passed in is the only source, and an
    // exception would fail the test directly.
    storage.Trata_leitura_Json(resposta({promocao(2), promocao(3)}));
    EXPECT_FALSE(promotion(1));
    EXPECT_EQ(promotion(2)->atv_prom, "T");
    EXPECT_EQ(promotion(3)->atv_prom, "T");
    EXPECT_EQ(entries().back(), "Promoções processada sistema ZEL | Json= 2 / Gravadas: 2");
}

}  // namespace
}  // namespace quilmora::testing_support

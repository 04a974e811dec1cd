// JsonToDataset on the promotions' in-memory tables, whose fields are of every
// kind, and the cuts that open a promotion level by level, without a database.

#include "synchronizer/json/json_to_dataset.h"

#include <gtest/gtest.h>

#include "common/errors.h"
#include "synchronizer/promotions/detalhe_item.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/promotions/promotion_text.h"

namespace quilmora::promotions {
namespace {

using json::JsonDepthError;
using json::JsonTable;
using json::JsonToDataset;
using json::JsonTypeError;
using json::kMaxJsonDepth;
using json::TableChange;

// One promotion as the service sends it: two condition groups, one benefit group.
const std::string kPromocao = R"({"id":"31","titulo":"Leve 3, pague 2","tipo":"Lleva_paga",)"
                              R"("detalles":{"condiciones":{"grupos":[)"
                              R"({"cantidad":3,"articulos":[{"nombre":"Feijão 1kg","codigoBarras":"789"}]},)"
                              R"({"cantidad":2,"articulos":[{"nombre":"Arroz 5kg","codigoBarras":"790"},)"
                              R"({"nombre":"Café 500g","codigoBarras":"791"}]}]},)"
                              R"("beneficios":{"grupos":[{"cantidad":1,"articulos":[]}]},)"
                              R"("precio":8.99,"descuento":0,"paga":2}})";

TEST(JsonToDataset, OpenStateRowsAndCurrentRow) {
    const struct {
        const char* name;
        std::string text;
        bool active;
        std::size_t rows;
        std::string first_id;
    } cases[] = {
        {"empty text leaves the closed table closed", "", false, 0, ""},
        {"empty array: open and empty", "[]", true, 0, ""},
        {"two objects: two rows, on the first", R"([{"id":"7"},{"id":"8"}])", true, 2, "7"},
        {"not JSON: one row of empty fields", "HTTP/1.1 500 Internal Server Error", true, 1, ""},
        {"elements that are not objects: rows of empty fields", R"([1,"x"])", true, 2, ""},
    };
    for (const auto& c : cases) {
        JsonTables tables;
        JsonTable& t = tables.tblJson1;
        JsonToDataset(t, c.text);
        EXPECT_EQ(t.active(), c.active) << c.name;
        EXPECT_EQ(t.row_count(), c.rows) << c.name;
        EXPECT_EQ(t.eof(), c.rows == 0) << c.name;
        EXPECT_EQ(t.text("id"), c.first_id) << c.name;
        EXPECT_EQ(t.is_null("id"), c.first_id.empty()) << c.name;
    }
}

TEST(JsonToDataset, AValueThatIsNotAnArrayIsAnInvalidTypeAndLeavesTheTableAsItWas) {
    for (const char* text : {R"({"cantidad":1,"promociones":[]})", "5", R"("texto")"}) {
        JsonTables tables;
        JsonToDataset(tables.tblJson1, R"([{"id":"1"}])");
        EXPECT_THROW(JsonToDataset(tables.tblJson1, text), JsonTypeError) << text;
        EXPECT_EQ(tables.tblJson1.text("id"), "1") << text;
    }
}

// A nested member's text is written out level by level: an answer nested far
// deeper than any the service sends is refused, not left to run the stack out.
TEST(JsonToDataset, NestingBeyondTheLimitIsRefusedAndLeavesTheTableAsItWas) {
    // The array, its object, and the rest of the levels inside "detalles".
    const auto nested = [](std::size_t levels) {
        return R"([{"id":"2","detalles":)" + std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}]";
    };
    JsonTables tables;
    JsonToDataset(tables.tblJson1, nested(kMaxJsonDepth));
    EXPECT_EQ(tables.tblJson1.text("detalles").size(), 2 * (kMaxJsonDepth - 2));
    for (const std::size_t levels : {kMaxJsonDepth + 1, std::size_t{1000000}}) {
        EXPECT_THROW(JsonToDataset(tables.tblJson1, nested(levels)), JsonDepthError) << levels;
        EXPECT_EQ(tables.tblJson1.text("id"), "2") << levels;
    }
}

TEST(JsonToDataset, FieldsTakeTheirMembersAsTheirKindHoldsThem) {
    JsonTables tables;
    // 120 characters, one of which Windows-1252 cannot hold.
    const std::string titulo = "Promoção € → " + std::string(107, 'x');
    JsonToDataset(tables.tblJson1,
                  R"([{"id":15,"titulo":")" + titulo + R"(","tipo":"Precio_fijo","outro":1,)"
                  R"("autor":{"nombre":"Ana Paz","email":"ana@loja.com"},)"
                  R"("detalles":{"precio":10.5,"condiciones":{"grupos":[]},"paga":null},)"
                  R"("limitePromocionesPorTicket":3,"vigenciaHasta":null}])");
    const JsonTable& p = tables.tblJson1;
    EXPECT_EQ(p.text("id"), "15");
    EXPECT_EQ(p.text("titulo"), "Promoção € ? " + std::string(87, 'x'));  // substituted, then 100 characters
    EXPECT_EQ(p.text("tipo"), "Precio_fijo");
    // Nested values as compact JSON in the order received; a text field cut to 30.
    EXPECT_EQ(p.text("autor"), R"({"nombre":"Ana Paz","email":"a)");
    EXPECT_EQ(p.text("detalles"), R"({"precio":10.5,"condiciones":{"grupos":[]},"paga":null})");
    EXPECT_EQ(p.text("limitePromocionesPorTicket"), "3");
    EXPECT_TRUE(p.is_null("vigenciaHasta"));
    EXPECT_TRUE(p.is_null("descripcion"));

    JsonToDataset(tables.tblJson2, R"([{"precio":10,"descuento":"2,5","paga":null,"beneficios":"—"}])");
    const JsonTable& d = tables.tblJson2;
    EXPECT_EQ(d.number("precio"), 10);
    EXPECT_EQ(d.number("descuento"), 2.5);
    EXPECT_TRUE(d.is_null("paga"));
    EXPECT_EQ(d.number("paga"), 0);  // a missing number counts as 0
    EXPECT_EQ(d.text("beneficios"), "—");  // the em dash is a Windows-1252 character
    EXPECT_THROW(JsonToDataset(tables.tblJson2, R"([{"precio":"dez"}])"), common::ConversionError);
}

TEST(JsonTable, AViewIsToldOfEveryReopeningAndMove) {
    JsonTables tables;
    JsonTable& t = tables.tblJson5;
    std::vector<TableChange> changes;
    t.set_listener([&](TableChange change) { changes.push_back(change); });
    JsonToDataset(t, R"([{"fecha":"2020-11-03","codigoCaja":"2"},{"fecha":"2020-11-04","codigoCaja":"1"}])");
    t.next();
    EXPECT_EQ(t.display_text(1, t.field_index("codigoCaja")), "1");
    EXPECT_EQ(t.text("fecha"), "2020-11-04");
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.text("fecha"), "");  // no current row reads empty
    t.close();
    EXPECT_EQ(changes, (std::vector<TableChange>{TableChange::Reset, TableChange::CurrentRow, TableChange::CurrentRow,
                                                 TableChange::Reset}));
}

TEST(DetalheItem, OpensAPromotionLevelByLevel) {
    JsonTables tables;
    JsonToDataset(tables.tblJson1, "[" + kPromocao + "]");

    EXPECT_EQ(abre_detalhe(tables), "[" + tables.tblJson1.text("detalles") + "]");
    EXPECT_EQ(tables.tblJson2.row_count(), 1u);
    EXPECT_EQ(tables.tblJson2.number("paga"), 2);

    EXPECT_EQ(abre_grupos(tables, "condiciones"),
              R"([{"cantidad":3,"articulos":[{"nombre":"Feijão 1kg","codigoBarras":"789"}]},)"
              R"({"cantidad":2,"articulos":[{"nombre":"Arroz 5kg","codigoBarras":"790"},)"
              R"({"nombre":"Café 500g","codigoBarras":"791"}]}])");
    ASSERT_EQ(tables.tblJson3.row_count(), 2u);
    // The second group, as a user selects it on the test pages.
    tables.tblJson3.next();
    abre_artigos(tables);
    ASSERT_EQ(tables.tblJson4.row_count(), 2u);
    EXPECT_EQ(tables.tblJson4.text("nombre"), "Arroz 5kg");

    abre_grupos(tables, "beneficios");
    EXPECT_EQ(tables.tblJson3.number("cantidad"), 1);
    abre_artigos(tables);
    EXPECT_TRUE(tables.tblJson4.active());
    EXPECT_EQ(tables.tblJson4.row_count(), 0u);
}

TEST(DetalheItem, AnEmptyLevelLeavesTheNextTablesClosedOrEmpty) {
    JsonTables tables;
    // A promotion without benefit side, and one whose condition side is empty.
    JsonToDataset(tables.tblJson1, R"([{"id":"1","detalles":{"condiciones":"","precio":5}}])");
    abre_detalhe(tables);
    for (const char* lado : {"condiciones", "beneficios"}) {
        JsonToDataset(tables.tblJson4, R"([{"nombre":"antigo"}])");
        EXPECT_EQ(abre_grupos(tables, lado), "") << lado;
        EXPECT_FALSE(tables.tblJson3.active()) << lado;
        EXPECT_EQ(abre_artigos(tables), "") << lado;
        EXPECT_FALSE(tables.tblJson4.active()) << lado;
    }

    // The promotion table open but empty: the detail table opens empty.
    JsonToDataset(tables.tblJson1, "[]");
    EXPECT_EQ(abre_detalhe(tables), "[]");
    EXPECT_TRUE(tables.tblJson2.active());
    EXPECT_EQ(tables.tblJson2.row_count(), 0u);
}

TEST(PromotionText, TheAnswerAndThePromotionFieldsAreCutAsTheStorageWritesThem) {
    const std::string answer = R"({"cantidad":2,"promociones":[{"id":"1"},{"id":"2"}]})";
    EXPECT_EQ(total_informado(answer), "2");
    EXPECT_EQ(texto_das_promocoes(answer), R"([{"id":"1"},{"id":"2"}])");
    // A failure text: no count, and an array text that is not JSON.
    EXPECT_EQ(texto_das_promocoes("HTTP/1.1 500 Internal Server Error"), "[HTTP/1.1 500 Internal Server Erro");

    const struct {
        const char* autor;
        const char* expected;
    } authors[] = {
        {R"({"nombre":"Ana Paz"})", "Ana Paz"},
        {R"({"nombre":"Ana Paz","email":"a)", "Ana Paz,email:a"},  // as held in 30 characters
        {"", ""},
    };
    for (const auto& a : authors) EXPECT_EQ(autor_da_promocao(a.autor), a.expected) << a.autor;

    EXPECT_EQ(data_hora_erp("2020-06-10T15:12:00.000-0300"), "06/10/2020 15:12:00");
    EXPECT_EQ(data_hora_erp("2020-06-10T15:12:00"), "06/10/2020 15:12:00");
    EXPECT_EQ(tipo_erp("PROMO_DESCUENTO_FIJO"), "desconto_fixo");
    EXPECT_EQ(tipo_erp("Descuento_Variable"), "desconto_variavel");
    EXPECT_EQ(tipo_erp("Combo"), "");
}

}  // namespace
}  // namespace quilmora::promotions

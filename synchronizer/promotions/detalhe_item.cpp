/*
 * Opens the promotion tables as a chain: each step reads the current row of the table before it,
 * so the steps must run in order.
 */
#include "synchronizer/promotions/detalhe_item.h"

#include "synchronizer/json/json_to_dataset.h"

namespace quilmora::promotions {
namespace {

std::string fill(json::JsonTable& table, std::string text) {
    // Without this, an empty text would leave the rows of an earlier promotion in place.
    table.close();
    json::JsonToDataset(table, text);
    return text;
}

}  // namespace

std::string abre_detalhe(JsonTables& tables) {
    return fill(tables.tblJson2, texto_do_detalhe(tables.tblJson1.text("detalles")));
}

std::string abre_grupos(JsonTables& tables, std::string_view lado) {
    return fill(tables.tblJson3, texto_dos_grupos(tables.tblJson2.text(lado)));
}

std::string abre_artigos(JsonTables& tables) { return fill(tables.tblJson4, tables.tblJson3.text("articulos")); }

}  // namespace quilmora::promotions

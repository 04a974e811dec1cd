#include "synchronizer/promotions/detalhe_item.h"

#include "common/encoding.h"
#include "common/text.h"
#include "synchronizer/promotions/json_to_dataset.h"

namespace promotions {
namespace {

std::string fill(JsonTable& table, std::string text) {
    table.close();
    JsonToDataset(table, text);
    return text;
}

}  // namespace

std::string texto_do_detalhe(std::string_view detalles) { return "[" + std::string(detalles) + "]"; }

std::string texto_dos_grupos(std::string_view lado) {
    const std::string grupos = zel::StringDelimitador(lado, ":", "resto");
    const std::size_t length = zel::utf8_length(grupos);
    return length == 0 ? std::string() : zel::utf8_left(grupos, length - 1);
}

std::string abre_detalhe(JsonTables& tables) {
    return fill(tables.tblJson2, texto_do_detalhe(tables.tblJson1.text("detalles")));
}

std::string abre_grupos(JsonTables& tables, std::string_view lado) {
    return fill(tables.tblJson3, texto_dos_grupos(tables.tblJson2.text(lado)));
}

std::string abre_artigos(JsonTables& tables) { return fill(tables.tblJson4, tables.tblJson3.text("articulos")); }

}  // namespace promotions

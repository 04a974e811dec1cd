#pragma once
// The cuts that open a promotion level by level: its detail, the groups of one
// side of the detail, the articles of one group. The storage applies them to
// the first row of each level; the test pages' "Detalhe Item" buttons to the
// row the user selected.

#include <string>
#include <string_view>

#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/promotions/promotion_text.h"

namespace quilmora::promotions {

// Each step takes the text from the current row of one table, cuts it as
// texto_do_detalhe and texto_dos_grupos say (the articles unchanged), closes
// the next table, fills it with json::JsonToDataset and returns the text it used
// (the test pages show it). They throw what json::JsonToDataset throws.
// tblJson1.detalles -> tblJson2
std::string abre_detalhe(JsonTables& tables);
// tblJson2.condiciones or tblJson2.beneficios (`lado`) -> tblJson3
std::string abre_grupos(JsonTables& tables, std::string_view lado);
// tblJson3.articulos, unchanged -> tblJson4
std::string abre_artigos(JsonTables& tables);

}  // namespace quilmora::promotions

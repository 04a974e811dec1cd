/*
 * Declares the fields of the five promotion tables, which decide what is kept from the service's
 * JSON and in what form.
 */
#include "synchronizer/promotions/json_tables.h"

namespace quilmora::promotions {

// Names must match the JSON members exactly: a misspelt one stays null without an error, while
// readers asking for the old name get std::out_of_range. The Blob and Memo fields hold nested JSON
// that is cut and parsed again for the next table, so a length limit there could break it.
JsonTables::JsonTables()
    : tblJson1("tblJson1", {{"id", json::FieldKind::Text, 10},
                            {"titulo", json::FieldKind::Text, 100},
                            {"descripcion", json::FieldKind::Text, 100},
                            {"tipo", json::FieldKind::Text, 30},
                            {"autor", json::FieldKind::Text, 30},
                            {"detalles", json::FieldKind::Blob},
                            {"vigenciaDesde", json::FieldKind::Text, 30},
                            {"vigenciaHasta", json::FieldKind::Text, 30},
                            {"limitePromocionesPorTicket", json::FieldKind::Text, 5}}),
      tblJson2("tblJson2", {{"condiciones", json::FieldKind::Memo},
                            {"beneficios", json::FieldKind::Memo},
                            {"precio", json::FieldKind::Number},
                            {"descuento", json::FieldKind::Number},
                            {"paga", json::FieldKind::Number}}),
      tblJson3("tblJson3", {{"articulos", json::FieldKind::Memo}, {"cantidad", json::FieldKind::Number}}),
      tblJson4("tblJson4", {{"nombre", json::FieldKind::Text, 50}, {"codigoBarras", json::FieldKind::Text, 30}}),
      tblJson5("tblJson5", {{"fecha", json::FieldKind::Text, 10}, {"codigoCaja", json::FieldKind::Text, 5}}) {}

}  // namespace quilmora::promotions

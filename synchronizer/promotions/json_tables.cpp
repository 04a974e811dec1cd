#include "synchronizer/promotions/json_tables.h"

namespace quilmora::promotions {

JsonTables::JsonTables()
    : tblJson1("tblJson1", {{"id", FieldKind::Text, 10},
                            {"titulo", FieldKind::Text, 100},
                            {"descripcion", FieldKind::Text, 100},
                            {"tipo", FieldKind::Text, 30},
                            {"autor", FieldKind::Text, 30},
                            {"detalles", FieldKind::Blob},
                            {"vigenciaDesde", FieldKind::Text, 30},
                            {"vigenciaHasta", FieldKind::Text, 30},
                            {"limitePromocionesPorTicket", FieldKind::Text, 5}}),
      tblJson2("tblJson2", {{"condiciones", FieldKind::Memo},
                            {"beneficios", FieldKind::Memo},
                            {"precio", FieldKind::Number},
                            {"descuento", FieldKind::Number},
                            {"paga", FieldKind::Number}}),
      tblJson3("tblJson3", {{"articulos", FieldKind::Memo}, {"cantidad", FieldKind::Number}}),
      tblJson4("tblJson4", {{"nombre", FieldKind::Text, 50}, {"codigoBarras", FieldKind::Text, 30}}),
      tblJson5("tblJson5", {{"fecha", FieldKind::Text, 10}, {"codigoCaja", FieldKind::Text, 5}}) {}

}  // namespace quilmora::promotions

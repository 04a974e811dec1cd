/*
 * Looks for the required member names in a parsed document and describes the first gap as text. A
 * movement is checked at its top level, then through its item list and its payment list; a closing
 * has only a top level. Values are not examined, except that the lists must be arrays and their
 * elements objects.
 */
#include "tools/testservice/document_check.h"

#include <initializer_list>

namespace quilmora::testservice {
namespace {

using Members = std::initializer_list<const char*>;

const Members kMovementMembers = {"fecha",      "numero", "detalles",         "descuentoTotal", "recargoTotal",
                                  "codigoMoneda", "cotizacion", "total", "documentoCliente", "cancelacion",
                                  "pagos"};
const Members kItemMembers = {"codigoArticulo", "codigoBarras", "descripcionArticulo", "cantidad",
                              "importeUnitario", "importe",     "descuento",           "recargo"};
const Members kPaymentMembers = {"codigoTipoPago",        "codigoMoneda",       "importe",
                                 "cotizacion",            "documentoCliente",   "bin",
                                 "ultimosDigitosTarjeta", "numeroAutorizacion", "codigoTarjeta"};
const Members kClosingMembers = {"montoVentaLiquida", "cantidadMovimientos", "montoCancelaciones",
                                 "cantidadCancelaciones", "fechaVentas"};

// An empty `where` means the document itself; otherwise it prefixes the name, as in "missing
// member detalles[1].importe". A member present with a null value passes.
std::optional<std::string> missing_member(const nlohmann::json& object, Members members, const std::string& where) {
    if (!object.is_object()) return where.empty() ? "body is not a JSON object" : where + " is not an object";
    for (const char* member : members) {
        if (!object.contains(member)) return "missing member " + (where.empty() ? "" : where + ".") + member;
    }
    return std::nullopt;
}

// The list must already be known to exist, because at() throws on a missing key. An empty array
// passes.
std::optional<std::string> list_problem(const nlohmann::json& document, const char* list, Members members) {
    const auto& elements = document.at(list);
    if (!elements.is_array()) return std::string(list) + " is not an array";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto problem = missing_member(elements[i], members, std::string(list) + "[" + std::to_string(i) + "]");
        if (problem) return problem;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> document_problem(DocumentKind kind, const nlohmann::json& document) {
    if (kind == DocumentKind::Closing) return missing_member(document, kClosingMembers, "");
    // This goes first: it proves that the document is an object holding "detalles" and "pagos",
    // which the list checks rely on.
    if (auto problem = missing_member(document, kMovementMembers, "")) return problem;
    if (auto problem = list_problem(document, "detalles", kItemMembers)) return problem;
    return list_problem(document, "pagos", kPaymentMembers);
}

}  // namespace quilmora::testservice

/*
 * Checks a generated sales document against what its receipt says it must hold. check_movement
 * parses the body, then goes from the outer object to its items and its payments, and hands the
 * parsed JSON back for further comparison. At each level the exact set of members is settled
 * first, because the later reads use at(), which throws on a missing name. A mismatch goes to
 * finding(), which aborts, so code after a check can rely on it.
 */
#include "fuzz/movement_check.h"

#include <set>

#include "fuzz/fuzz_support.h"

namespace quilmora::fuzzing {
namespace {

using Json = nlohmann::json;

void require_members(const Json& object, const std::set<std::string>& names, const std::string& where) {
    if (!object.is_object()) finding(where + " is not an object", object.dump());
    std::set<std::string> found;
    for (const auto& member : object.items()) found.insert(member.key());
    // Comparing whole sets catches a missing member and an unexpected one alike.
    if (found != names) finding(where + " does not hold exactly its members", object.dump());
}

void require_number(const Json& object, const char* name, const std::string& where) {
    if (!object.at(name).is_number()) finding(where + "." + name + " is not a number", object.dump());
}

void require_text(const Json& object, const char* name, const std::string& expected, const std::string& where) {
    const Json& value = object.at(name);
    // The type is tested first, since get_ref throws when the value is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>() != expected) {
        finding(where + "." + name + " does not carry the receipt's text",
                value.dump() + " <> " + Json(expected).dump());
    }
}

// The description as the document carries it: the stored text with every
// backslash turned into "/" and every carriage return and double quote gone.
std::string descricao_esperada(const std::string& stored) {
    std::string out;
    // Bad bytes are replaced before the loop; going byte by byte is then harmless, because no byte
    // of a longer UTF-8 character equals these ASCII ones. A line feed stays, and A\B"C" becomes
    // A/BC.
    for (char c : as_json_reads(stored)) {
        if (c == '\\') {
            out += '/';
        } else if (c != '\r' && c != '"') {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Parses the text, reporting invalid JSON and repeated member names as findings.
Json parse_document(const std::string& text) {
    // A member written twice would be read as its last value: each object's
    // names are collected as the parser meets them.
    std::vector<std::set<std::string>> names;
    // Filled inside the callback but reported only after parsing, so that invalid JSON is reported
    // as such first.
    std::string repeated;
    const Json::parser_callback_t each = [&](int, Json::parse_event_t event, Json& parsed) {
        // `names` works as a stack whose top belongs to the innermost open object. So
        // {"a":{"a":1}} passes, while {"a":1,"a":2} sets `repeated` to "a".
        if (event == Json::parse_event_t::object_start) names.emplace_back();
        if (event == Json::parse_event_t::object_end) names.pop_back();
        if (event == Json::parse_event_t::key && !names.back().insert(parsed.get<std::string>()).second) {
            repeated = parsed.get<std::string>();
        }
        // Returning true keeps the parsed value; false would drop it from the result.
        return true;
    };
    Json parsed;
    try {
        parsed = Json::parse(text, each);
    } catch (const Json::exception& e) {
        finding(std::string("the document is not JSON: ") + e.what(), text);
    }
    require(repeated.empty(), "member \"" + repeated + "\" appears twice in one object", text);
    return parsed;
}

void check_payment(const Json& payment) {
    require_members(payment,
                    {"codigoTipoPago", "codigoMoneda", "importe", "cotizacion", "documentoCliente", "bin",
                     "ultimosDigitosTarjeta", "numeroAutorizacion", "codigoTarjeta"},
                    "pagos[]");
    const Json& tipo = payment.at("codigoTipoPago");
    // These compare JSON values, so the number 9 passes and the string "9" does not.
    if (tipo != 9 && tipo != 10 && tipo != 11 && tipo != 13) {
        finding("codigoTipoPago is none of 9, 10, 11 and 13", payment.dump());
    }
    if (payment.at("codigoMoneda") != "986") finding("codigoMoneda is not \"986\"", payment.dump());
    require_number(payment, "importe", "pagos[]");
    require_number(payment, "cotizacion", "pagos[]");
    for (const char* name :
         {"documentoCliente", "bin", "ultimosDigitosTarjeta", "numeroAutorizacion", "codigoTarjeta"}) {
        if (!payment.at(name).is_null()) finding(std::string("pagos[].") + name + " is not null", payment.dump());
    }
}

// The caller reads `expected` from the receipt by itself, so the check does not lean on the code
// that built the document.
Json check_movement(const sales::Document& doc, const ExpectedMovement& expected) {
    // With both texts equal, what is proved below for the body holds for text() too.
    require(doc.text() == doc.body(), "the document's text and body differ", doc.text());
    const Json movement = parse_document(doc.body());
    require_members(movement,
                    {"fecha", "numero", "detalles", "descuentoTotal", "recargoTotal", "codigoMoneda", "cotizacion",
                     "total", "documentoCliente", "cancelacion", "pagos"},
                    "the document");
    // The parsed value is valid UTF-8, so the receipt's raw bytes need the same replacement before
    // they can match.
    require_text(movement, "fecha", as_json_reads(expected.fecha), "document");
    require_text(movement, "numero", expected.numero, "document");
    require(movement.at("cancelacion") == expected.cancelacion, "wrong cancelacion", doc.body());
    require(movement.at("codigoMoneda") == "986", "codigoMoneda is not \"986\"", doc.body());
    for (const char* name : {"descuentoTotal", "recargoTotal", "cotizacion", "total"}) {
        // Only the kind is tested: amounts are not compared with the receipt, but null or a quoted
        // number fails.
        require_number(movement, name, "document");
    }
    // A receipt without a customer document must give null, not an empty string.
    if (expected.documentoCliente.empty()) {
        require(movement.at("documentoCliente").is_null(), "documentoCliente is not null", doc.body());
    } else {
        require_text(movement, "documentoCliente", as_json_reads(expected.documentoCliente), "document");
    }

    const Json& detalles = movement.at("detalles");
    // The sizes must agree before the loop, which indexes `detalles` by the expected items and
    // relies on both having the same order.
    require(detalles.is_array() && detalles.size() == expected.items.size(),
            "detalles does not hold one element per item", doc.body());
    for (std::size_t i = 0; i < expected.items.size(); ++i) {
        const Json& item = detalles[i];
        const std::string where = "detalles[" + std::to_string(i) + "]";
        require_members(item,
                        {"codigoArticulo", "codigoBarras", "descripcionArticulo", "cantidad", "importeUnitario",
                         "importe", "descuento", "recargo"},
                        where);
        require_text(item, "codigoArticulo", as_json_reads(expected.items[i].codigoArticulo), where);
        require_text(item, "codigoBarras", as_json_reads(expected.items[i].codigoBarras), where);
        require_text(item, "descripcionArticulo", descricao_esperada(expected.items[i].descripcion), where);
        for (const char* name : {"cantidad", "importeUnitario", "importe", "descuento", "recargo"}) {
            require_number(item, name, where);
        }
    }

    const Json& pagos = movement.at("pagos");
    // Payments are matched by count alone; their contents are then checked for form, without
    // regard to the receipt.
    require(pagos.is_array() && pagos.size() == expected.payments, "pagos does not hold one element per payment",
            doc.body());
    for (const Json& payment : pagos) check_payment(payment);
    // Returned so that a caller can compare two documents, as the cancellation target does after
    // erasing the members that may differ.
    return movement;
}

}  // namespace quilmora::fuzzing

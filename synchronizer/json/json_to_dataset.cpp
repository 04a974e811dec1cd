/*
 * Turns a JSON array text into typed rows and hands them to the table in a single open call.
 * JsonToDataset checks the type and then the depth before it builds rows: row_of picks members by
 * field name and field_value converts each by the field's kind. Nested values enter text fields as
 * JSON text, so a caller can parse a cell again to fill another table.
 */
#include "synchronizer/json/json_to_dataset.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "common/errors.h"
#include "common/numbers.h"

namespace quilmora::json {
namespace {

// Keeps the members of an object in the order received, so that a nested
// object's text reads as the service wrote it.
using Json = nlohmann::ordered_json;

std::string json_text(const Json& member) {
    if (member.is_string()) return member.get<std::string>();
    // Indent -1 writes everything on one line, false keeps non-ASCII characters unescaped, and
    // replace puts U+FFFD for invalid UTF-8 where the default handler would throw.
    return member.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Value number_value(const Field& field, const Json& member) {
    if (member.is_number()) return member.get<double>();
    if (member.is_boolean()) return member.get<bool>() ? 1.0 : 0.0;
    if (member.is_string()) {
        const std::string& text = member.get_ref<const std::string&>();
        // An empty text counts as a missing number, not as a conversion error.
        if (text.empty()) return std::monostate{};
        try {
            return common::parse_decimal(text);
        } catch (const common::ConversionError&) {
            // reported below with the field's name
        }
    }
    throw common::ConversionError("Valor de " + field.name + " não é um número: " + json_text(member));
}

Value field_value(const Field& field, const Json& member) {
    if (member.is_null()) return std::monostate{};
    switch (field.kind) {
    case FieldKind::Number: return number_value(field, member);
    case FieldKind::Blob: return json_text(member);
    case FieldKind::Memo:
        return common::cp1252_substitute(json_text(member));
    case FieldKind::Text:
        return common::utf8_left(common::cp1252_substitute(json_text(member)), field.length);
    }
    return std::monostate{};
}

Row row_of(const std::vector<Field>& fields, const Json& element) {
    Row row(fields.size());
    if (!element.is_object()) return row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto member = element.find(fields[i].name);
        if (member != element.end()) row[i] = field_value(fields[i], *member);
    }
    return row;
}

// Whether arrays and objects nest deeper than kMaxJsonDepth, found without
// recursion: the parser itself keeps its own stack and takes any depth.
bool too_deep(const Json& value) {
    // The outermost value has depth 1, so [{"a":[1]}] reaches depth 3; the scalar 1 is skipped and
    // adds no level.
    std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth > kMaxJsonDepth) return true;
        for (const Json& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return false;
}

}  // namespace

void JsonToDataset(JsonTable& table, const std::string& text) {
    if (text.empty()) return;
    // With exceptions off, a syntax error comes back as a discarded value.
    const Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        table.open({Row(table.fields().size())});
        return;
    }
    if (!value.is_array()) throw JsonTypeError("JSON de tipo inválido: esperado um array em " + table.name());
    // Has to come before row_of, because dump in json_text recurses once per level.
    if (too_deep(value)) {
        throw JsonDepthError("JSON com mais de " + std::to_string(kMaxJsonDepth) + " níveis de aninhamento em " +
                             table.name());
    }
    // Built apart from the table, so a ConversionError in a later element leaves the table
    // unchanged.
    std::vector<Row> rows;
    rows.reserve(value.size());
    for (const Json& element : value) rows.push_back(row_of(table.fields(), element));
    table.open(std::move(rows));
}

}  // namespace quilmora::json

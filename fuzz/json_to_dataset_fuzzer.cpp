// Any text read into each of the five in-memory tables, as the promotion
// storage, the "Detalhe Item" steps and the resend requests do with what the
// service answers.
//
// JsonTypeError (JSON that is not an array), JsonDepthError (JSON nested
// beyond reason) and common::ConversionError (a Number field given text that is
// no number) are the refusals the callers handle; any other exception is a finding. A filled table holds one row per
// element (one empty row for text that is not JSON), every text it holds is
// UTF-8 that Windows-1252 can carry, within its field's length, and every
// cell reads back through the table's own reads.

#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/encoding.h"
#include "common/errors.h"
#include "fuzz/fuzz_support.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/json/json_to_dataset.h"

using namespace quilmora;

namespace {

using fuzzing::require;
using json::FieldKind;
using json::JsonTable;

void check_value(const JsonTable& table, const json::Field& field, const json::Value& value) {
    const std::string where = table.name() + "." + field.name;
    if (std::holds_alternative<std::monostate>(value)) return;
    if (field.kind == FieldKind::Number) {
        require(std::holds_alternative<double>(value), where + " holds text in a Number field");
        return;
    }
    require(std::holds_alternative<std::string>(value), where + " holds a number in a text field");
    const std::string& text = std::get<std::string>(value);
    require(common::is_valid_utf8(text), where + " holds text that is not UTF-8", text);
    if (field.kind == FieldKind::Blob) return;
    require(common::cp1252_substitute(text) == text, where + " holds a character Windows-1252 cannot carry", text);
    if (field.kind == FieldKind::Text) {
        require(common::utf8_length(text) <= field.length, where + " is longer than its field", text);
    }
}

void read_every_cell(JsonTable& table) {
    std::size_t rows = 0;
    for (table.first(); !table.eof(); table.next()) {
        for (std::size_t column = 0; column < table.fields().size(); ++column) {
            const json::Field& field = table.fields()[column];
            const std::string text = table.text(field.name);
            require(table.display_text(table.current_row(), column) == text,
                    table.name() + "." + field.name + " shows other text than it reads", text);
            if (table.is_null(field.name)) require(text.empty(), "a null value reads as text", text);
            try {
                table.number(field.name);
            } catch (const common::ConversionError&) {
                require(field.kind != FieldKind::Number, "a Number field does not read as a number", text);
            }
        }
        ++rows;
    }
    require(rows == table.row_count(), "the table's rows are not all reached from the first");
}

void fill(JsonTable& table, const std::string& text) {
    table.close();
    try {
        json::JsonToDataset(table, text);
    } catch (const json::JsonTypeError&) {
        require(nlohmann::json::accept(text), "JSON of the wrong type refused for text that is not JSON", text);
        return;
    } catch (const json::JsonDepthError&) {
        require(nlohmann::json::accept(text), "JSON nested too deep refused for text that is not JSON", text);
        return;
    } catch (const common::ConversionError&) {
        return;
    }
    if (text.empty()) {
        require(!table.active(), "an empty text opened the table");
        return;
    }
    require(table.active(), "a filled table is not open");
    if (nlohmann::json::accept(text)) {
        const nlohmann::json value = nlohmann::json::parse(text);
        require(value.is_array() && table.row_count() == value.size(), "not one row per element", text);
    } else {
        require(table.row_count() == 1, "text that is not JSON gives other than one row", text);
        for (const json::Value& value : table.row(0)) {
            require(std::holds_alternative<std::monostate>(value), "text that is not JSON gives a value", text);
        }
    }
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        for (std::size_t column = 0; column < table.fields().size(); ++column) {
            check_value(table, table.fields()[column], table.row(row)[column]);
        }
    }
    read_every_cell(table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    promotions::JsonTables tables;
    for (JsonTable* table : {&tables.tblJson1, &tables.tblJson2, &tables.tblJson3, &tables.tblJson4,
                             &tables.tblJson5}) {
        fill(*table, text);
    }
    return 0;
}

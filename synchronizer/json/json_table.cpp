/*
 * Holds rows of typed values behind a cursor and tells one listener about changes. Reads by field
 * name go through field_index, then through current_value, which gives a null pointer when no row
 * is current, so each reader chooses its own empty result. Changes notify last, so the listener
 * sees the finished state.
 */
#include "synchronizer/json/json_table.h"

#include <stdexcept>

#include "common/numbers.h"

namespace quilmora::json {
namespace {

std::string as_text(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<double>(&value)) return common::Formata_Valor_para_Sql(*number);
    return {};
}

}  // namespace

JsonTable::JsonTable(std::string name, std::vector<Field> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {}

std::size_t JsonTable::field_index(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].name == name) return i;
    }
    throw std::out_of_range(name_ + ": campo desconhecido " + std::string(name));
}

void JsonTable::close() {
    active_ = false;
    rows_.clear();
    current_ = 0;
    notify(TableChange::Reset);
}

void JsonTable::open(std::vector<Row> rows) {
    // Short rows gain null values and long ones lose their tail, so any column field_index returns
    // is within bounds in current_value.
    for (Row& row : rows) row.resize(fields_.size());
    rows_ = std::move(rows);
    active_ = true;
    current_ = 0;
    notify(TableChange::Reset);
}

void JsonTable::move_to(std::size_t index) {
    // The row count itself is the one position past the end: with 3 rows, move_to(7) stops at 3,
    // and a further next() changes nothing and notifies nobody.
    const std::size_t moved = index < rows_.size() ? index : rows_.size();
    if (moved == current_) return;
    current_ = moved;
    notify(TableChange::CurrentRow);
}

const Value* JsonTable::current_value(std::string_view field) const {
    // Looked up before the eof check, so an undeclared name throws even on a closed or empty
    // table.
    const std::size_t column = field_index(field);
    return eof() ? nullptr : &rows_[current_][column];
}

bool JsonTable::is_null(std::string_view field) const {
    const Value* value = current_value(field);
    return !value || std::holds_alternative<std::monostate>(*value);
}

std::string JsonTable::text(std::string_view field) const {
    const Value* value = current_value(field);
    return value ? as_text(*value) : std::string();
}

double JsonTable::number(std::string_view field) const {
    const Value* value = current_value(field);
    if (!value) return 0;
    if (const auto* number = std::get_if<double>(value)) return *number;
    if (const auto* text = std::get_if<std::string>(value)) return text->empty() ? 0 : common::parse_decimal(*text);
    return 0;
}

std::string JsonTable::display_text(std::size_t row, std::size_t column) const {
    return as_text(rows_.at(row).at(column));
}

void JsonTable::notify(TableChange change) const {
    if (listener_) listener_(change);
}

}  // namespace quilmora::json

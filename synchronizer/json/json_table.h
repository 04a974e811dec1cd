#pragma once
// An in-memory table with declared fields, filled by JsonToDataset: rows, an
// open or closed state and a current row, with no window toolkit behind it. A
// view (the test pages' grids) listens to its changes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quilmora::json {

enum class FieldKind {
    Text,    // single-byte text of the system code page, at most `length` characters
    Memo,    // single-byte text of any length
    Blob,    // text of any length, kept as received
    Number,  // double-precision floating point
};

struct Field {
    std::string name;
    FieldKind kind;
    std::size_t length = 0;  // characters of a Text field
};

// One value: null (a missing member), a text, or a number of a Number field.
using Value = std::variant<std::monostate, std::string, double>;
// One value per field, in the order of the fields.
using Row = std::vector<Value>;

enum class TableChange {
    Reset,       // opened with new rows, or closed
    CurrentRow,  // the current row moved
};

class JsonTable {
public:
    JsonTable(std::string name, std::vector<Field> fields);

    const std::string& name() const { return name_; }
    const std::vector<Field>& fields() const { return fields_; }
    // The position of the field named `name` (exact spelling); throws
    // std::out_of_range for a field the table does not declare.
    std::size_t field_index(std::string_view name) const;

    bool active() const { return active_; }
    // Closed: no rows, no current row.
    void close();
    // Open holding `rows`, standing on the first (eof when there is none).
    void open(std::vector<Row> rows);

    std::size_t row_count() const { return rows_.size(); }
    const Row& row(std::size_t index) const { return rows_.at(index); }

    // The current row; eof() when there is none (closed, empty, past the last).
    std::size_t current_row() const { return current_; }
    bool eof() const { return current_ >= rows_.size(); }
    void first() { move_to(0); }
    void next() { move_to(current_ + 1); }
    // A position past the last row makes eof() true.
    void move_to(std::size_t index);

    // Reads of the current row. A null value, or no current row at all, reads
    // as the empty text and 0, as a missing member counts.
    bool is_null(std::string_view field) const;
    // A Number field's value as decimal text.
    std::string text(std::string_view field) const;
    // A text field's value is read as a decimal number; throws
    // common::ConversionError when it is not one.
    double number(std::string_view field) const;

    // The text a view shows for one cell: as text() reads it.
    std::string display_text(std::size_t row, std::size_t column) const;

    using Listener = std::function<void(TableChange)>;
    void set_listener(Listener listener) { listener_ = std::move(listener); }

private:
    const Value* current_value(std::string_view field) const;
    void notify(TableChange change) const;

    std::string name_;
    std::vector<Field> fields_;
    bool active_ = false;
    std::vector<Row> rows_;
    std::size_t current_ = 0;
    Listener listener_;
};

}  // namespace quilmora::json

/*
 * Adapts a JSON table to Qt's model interface without copying it: cells, counts and headings are
 * read from the table on demand, and its single listener turns changes into model resets and
 * current-row signals.
 */
#include "synchronizer/ui/json_table_model.h"

namespace quilmora::ui {

JsonTableModel::JsonTableModel(json::JsonTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    // Only a Reset makes views read everything again. The row signal follows every change and
    // comes after the reset, because a reset clears a view's current index.
    table_.set_listener([this](json::TableChange change) {
        if (change == json::TableChange::Reset) {
            beginResetModel();
            endResetModel();
        }
        emit currentRowChanged(current_row());
    });
}

int JsonTableModel::current_row() const { return table_.eof() ? -1 : static_cast<int>(table_.current_row()); }

// The listener captures `this`, so it must be removed before the model goes.
JsonTableModel::~JsonTableModel() { table_.set_listener(nullptr); }

int JsonTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.row_count());
}

// A closed table shows its field names with no rows, as a data grid over a
// closed dataset with persistent fields does.
int JsonTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.fields().size());
}

QVariant JsonTableModel::data(const QModelIndex& index, int role) const {
    // Checked before the casts, where a negative index would become a huge unsigned one.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) {
        return {};
    }
    return QString::fromStdString(
        table_.display_text(static_cast<std::size_t>(index.row()), static_cast<std::size_t>(index.column())));
}

QVariant JsonTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    return QString::fromStdString(table_.fields()[static_cast<std::size_t>(section)].name);
}

}  // namespace quilmora::ui

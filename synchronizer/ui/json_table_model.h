#pragma once
// One in-memory JSON table as a grid of the test pages shows it: a column per
// field, the table's current row as the grid's current row. Selecting a row
// in the grid moves the table to it, as a data grid moves its dataset.

#include <QAbstractTableModel>

#include "synchronizer/json/json_table.h"

namespace quilmora::ui {

class JsonTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Listens to `table` while the model lives; the table must outlive it.
    explicit JsonTableModel(json::JsonTable& table, QObject* parent = nullptr);
    ~JsonTableModel() override;

    json::JsonTable& table() { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The table stands on `row` now (-1: on no row).
    void currentRowChanged(int row);

private:
    int current_row() const;

    json::JsonTable& table_;
};

}  // namespace quilmora::ui

#pragma once
// The activity list as the main window's grid shows it: the columns
// "Operacao", "Data", "Hora" and "Mensagem", newest entry last.

#include <QAbstractTableModel>

#include "synchronizer/shell/activity_list.h"

namespace ui {

class ActivityModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Listens to `list` while the model lives; the list must outlive it.
    explicit ActivityModel(shell::ActivityList& list, QObject* parent = nullptr);
    ~ActivityModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // An entry was added; it is the last row.
    void entryAdded();

private:
    shell::ActivityList& list_;
};

}  // namespace ui

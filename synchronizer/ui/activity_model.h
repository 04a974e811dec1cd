#pragma once
// The activity list as the main window's grid shows it: the columns
// "Operacao", "Data", "Hora" and "Mensagem", newest entry last.

#include <QAbstractTableModel>

#include "synchronizer/activity/activity_list.h"

namespace quilmora::ui {

class ActivityModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Listens to `list` while the model lives; the list must outlive it.
    explicit ActivityModel(activity::ActivityList& list, QObject* parent = nullptr);
    ~ActivityModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // An entry was added; it is the last row.
    void entryAdded();

private:
    activity::ActivityList& list_;
};

}  // namespace quilmora::ui

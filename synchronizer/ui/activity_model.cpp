#include "synchronizer/ui/activity_model.h"

#include "common/dates.h"

namespace quilmora::ui {
namespace {

const char* const kColumns[] = {"Operacao", "Data", "Hora", "Mensagem"};

}  // namespace

ActivityModel::ActivityModel(activity::ActivityList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {
    // An entry either grows the list by one or, once it held more than 100,
    // is all that is left of it: the grid reads the list anew either way.
    list_.set_listener([this](const activity::ActivityEntry&) {
        beginResetModel();
        endResetModel();
        emit entryAdded();
    });
}

ActivityModel::~ActivityModel() { list_.set_listener(nullptr); }

int ActivityModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.entries().size());
}

int ActivityModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

// The date in the machine's short date form, the time as hours, minutes and
// seconds, as the console prints them.
QVariant ActivityModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    const activity::ActivityEntry& e = list_.entries()[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case 0: return QString::fromStdString(e.Operacao);
    case 1:
        return QString::fromStdString(common::short_date(e.Data));
    case 2:
        return QString::fromStdString(common::Formata_Data(common::DateTime{e.Data, e.Hora}, "HH:MM:SS"));
    case 3: return QString::fromStdString(e.Mensagem);
    default: return {};
    }
}

QVariant ActivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 4) return {};
    return QString::fromLatin1(kColumns[section]);
}

}  // namespace quilmora::ui

#pragma once
// The hidden test pages of the main window ("Guia de testes", "Grades"): the
// identity the synchronizer uses toward the service, the last request, result
// and diagnostic texts, and the downloaded promotions in grids that open,
// level by level, the detail, the groups and the articles of the row the user
// selected.

#include <QTabWidget>

#include <functional>
#include <string>

#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/scheduler/diagnostics.h"
#include "synchronizer/settings/settings.h"

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace quilmora::ui {

class JsonTableModel;

class TestPages final : public QTabWidget {
    Q_OBJECT

public:
    // The grids listen to `tables` until the pages are deleted.
    TestPages(promotions::JsonTables& tables, QWidget* parent);

    // The jobs' settings and the diagnostic texts into the edits and memos.
    void show_state(const settings::Settings& settings, const scheduler::Diagnostics& diagnostics);

    // The four "Detalhe Item" buttons: the detail of the selected promotion,
    // the condition or benefit groups of the detail, the articles of the
    // selected group. The text used goes into memoItem; a failure is shown in
    // a message box.
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button8Click();

signals:
    // "getPromoções": the main window downloads and stores the promotions.
    void getPromocoesClicked();

private:
    QWidget* guia_de_testes();
    QWidget* grades();
    QTableView* grid(QWidget* page, const char* name, json::JsonTable& table, const QRect& place);
    void detalhe_item(const std::function<std::string()>& step);

    promotions::JsonTables& tables_;
    QLineEdit* edtidEmpresa_ = nullptr;
    QLineEdit* edtidLocal_ = nullptr;
    QLineEdit* edtUsuario_ = nullptr;
    QLineEdit* edtSenha_ = nullptr;
    QPlainTextEdit* mmoErro_ = nullptr;
    QPlainTextEdit* mmoRequest_ = nullptr;
    QPlainTextEdit* mmoResult_ = nullptr;
    QPlainTextEdit* memoItem_ = nullptr;
};

}  // namespace quilmora::ui

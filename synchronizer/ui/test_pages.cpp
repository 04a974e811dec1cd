/*
 * Builds two tabs: one shows settings and diagnostics in read-only fields, the other shows the
 * five JSON tables in grids. show_state refreshes the first tab's texts, while each grid is tied
 * to its table through a model. The detail buttons run a promotions step on those same tables,
 * whose current rows follow the grids, and put the text it returns into memoItem_. The main window
 * owns the pages and has to delete them before the tables go.
 */
#include "synchronizer/ui/test_pages.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <exception>

#include "synchronizer/promotions/detalhe_item.h"
#include "synchronizer/ui/form_helpers.h"
#include "synchronizer/ui/json_table_model.h"

namespace quilmora::ui {
namespace {

// Only the position is set; Qt fits a child without a size of its own to its text when it is first
// shown.
QLabel* label(QWidget* page, const QString& text, int left, int top) {
    auto* l = new QLabel(text, page);
    l->move(left, top);
    return l;
}

QLineEdit* read_only_edit(QWidget* page, const char* name, const QRect& place) {
    auto* e = new QLineEdit(page);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setGeometry(place);
    return e;
}

QPlainTextEdit* memo(QWidget* page, const char* name, const QRect& place) {
    auto* m = new QPlainTextEdit(page);
    m->setObjectName(name);
    m->setReadOnly(true);
    m->setGeometry(place);
    return m;
}

// A memo with both scroll bars: long lines are not wrapped.
QPlainTextEdit* scrolling_memo(QWidget* page, const char* name, const QRect& place) {
    QPlainTextEdit* m = memo(page, name, place);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

QPushButton* button(QWidget* page, const char* name, const QString& text, const QRect& place) {
    auto* b = new QPushButton(text, page);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

void show_text(QLineEdit* edit, const std::string& text) { edit->setText(QString::fromStdString(text)); }

// A memo is written only when its text changed, so that one the user scrolled
// stays where it is.
void show_text(QPlainTextEdit* memo, const std::string& text) {
    const QString value = QString::fromStdString(text);
    // setPlainText puts the view back at the top, and show_state runs again on every scheduler
    // tick, so an unconditional write would keep pulling the user away from the text being read.
    if (memo->toPlainText() != value) memo->setPlainText(value);
}

}  // namespace

// Both page builders have to run here: they set the pointers that show_state and detalhe_item use
// without a test. The tab added first is the one shown at the start.
TestPages::TestPages(promotions::JsonTables& tables, QWidget* parent) : QTabWidget(parent), tables_(tables) {
    setObjectName("page");
    addTab(guia_de_testes(), "Guia de testes");
    addTab(grades(), "Grades");
}

QWidget* TestPages::guia_de_testes() {
    auto* page = new QWidget(this);
    page->setObjectName("guiaTestes");
    label(page, "idEmpresa", 8, 8);
    edtidEmpresa_ = read_only_edit(page, "edtidEmpresa", {8, 26, 110, 21});
    label(page, "idLocal", 128, 8);
    edtidLocal_ = read_only_edit(page, "edtidLocal", {128, 26, 110, 21});
    label(page, "idCaja", 248, 8);
    // A fixed value: no pointer to this edit is kept, so show_state leaves it alone.
    read_only_edit(page, "edtidCaja", {248, 26, 110, 21})->setText("1");
    label(page, "Usuario", 368, 8);
    edtUsuario_ = read_only_edit(page, "edtUsuario", {368, 26, 150, 21});
    label(page, "Senha", 528, 8);
    edtSenha_ = read_only_edit(page, "edtSenha", {528, 26, 150, 21});
    edtSenha_->setEchoMode(QLineEdit::Password);
    auto* btnGetPromocoes = button(page, "btnGetPromocoes", QString::fromUtf8("getPromoções"), {690, 24, 105, 25});
    // The click is passed on as the pages' own signal, because the pages have no access to the
    // core. The main window connects that signal to its download action.
    connect(btnGetPromocoes, &QPushButton::clicked, this, &TestPages::getPromocoesClicked);

    mmoErro_ = memo(page, "mmoErro", {8, 58, 787, 220});
    label(page, "Request", 8, 286);
    mmoRequest_ = memo(page, "mmoRequest", {8, 304, 390, 268});
    label(page, "Result", 405, 286);
    mmoResult_ = memo(page, "mmoResult", {405, 304, 390, 268});
    return page;
}

QWidget* TestPages::grades() {
    auto* page = new QWidget(this);
    page->setObjectName("grades");
    grid(page, "grid1", tables_.tblJson1, {8, 8, 480, 140});
    grid(page, "grid2", tables_.tblJson2, {8, 156, 480, 90});
    grid(page, "DBGrid1", tables_.tblJson3, {8, 254, 480, 100});
    grid(page, "DBGrid2", tables_.tblJson4, {8, 362, 480, 100});
    grid(page, "DBGrid3", tables_.tblJson5, {8, 470, 480, 102});

    const QString detalhe = "Detalhe Item";
    // The four buttons share one caption, so only their place tells them apart: Button2 stands
    // beside grid1 (top 8), Button3 and Button4 beside grid2 (156 and 186), Button8 beside DBGrid1
    // (254).
    connect(button(page, "Button2", detalhe, {496, 8, 95, 25}), &QPushButton::clicked, this,
            &TestPages::Button2Click);
    connect(button(page, "Button3", detalhe, {496, 156, 95, 25}), &QPushButton::clicked, this,
            &TestPages::Button3Click);
    connect(button(page, "Button4", detalhe, {496, 186, 95, 25}), &QPushButton::clicked, this,
            &TestPages::Button4Click);
    connect(button(page, "Button8", detalhe, {496, 254, 95, 25}), &QPushButton::clicked, this,
            &TestPages::Button8Click);

    memoItem_ = scrolling_memo(page, "memoItem", {600, 8, 195, 280});
    // The payment text of the sale document being built; the posting keeps it
    // to itself, so it stays empty here.
    scrolling_memo(page, "memoformasTmp", {600, 296, 195, 276});
    return page;
}

// The view owns its model, and the model refers to the table, so the table has to outlive the
// view.
QTableView* TestPages::grid(QWidget* page, const char* name, json::JsonTable& table, const QRect& place) {
    auto* view = new QTableView(page);
    view->setObjectName(name);
    view->setGeometry(place);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(18);
    auto* model = new JsonTableModel(table, view);
    // Has to come before the connections: setModel gives the view a new selection model, and a
    // connection made earlier would not be on it.
    view->setModel(model);
    // The grid and the table stand on the same row, whichever of them moved.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
            [model](const QModelIndex& current) {
                // An invalid index arrives when the current row is cleared. Its row is -1, which
                // the cast would turn into a huge position, so the table is left where it stands.
                if (current.isValid()) model->table().move_to(static_cast<std::size_t>(current.row()));
            });
    connect(model, &JsonTableModel::currentRowChanged, view, [view, model](int row) {
        if (row >= 0) {
            // The two connections do not chase each other: the selection model reports
            // currentRowChanged only when the row differs, and by now the view already stands on a
            // row the user picked.
            view->setCurrentIndex(model->index(row, 0));
        } else {
            // A negative row means the table has no current row. Clearing the index fires the
            // handler above with an invalid index, which it skips.
            view->selectionModel()->clearCurrentIndex();
        }
    });
    return view;
}

void TestPages::show_state(const settings::Settings& settings, const scheduler::Diagnostics& diagnostics) {
    show_text(edtidEmpresa_, settings.idEmpresa);
    show_text(edtidLocal_, settings.idLocal);
    show_text(edtUsuario_, settings.usuario);
    show_text(edtSenha_, settings.senha);
    show_text(mmoErro_, diagnostics.mmoErro);
    show_text(mmoRequest_, diagnostics.mmoRequest);
    show_text(mmoResult_, diagnostics.mmoResult);
}

void TestPages::Button2Click() {
    detalhe_item([this] { return promotions::abre_detalhe(tables_); });
}

// Button3 and Button4 run the same step and differ only in the group name they pass.
void TestPages::Button3Click() {
    detalhe_item([this] { return promotions::abre_grupos(tables_, "condiciones"); });
}

void TestPages::Button4Click() {
    detalhe_item([this] { return promotions::abre_grupos(tables_, "beneficios"); });
}

void TestPages::Button8Click() {
    detalhe_item([this] { return promotions::abre_artigos(tables_); });
}

// step() runs before the memo is touched, so after an exception the memo still shows the previous
// detail. The exception is caught here because these calls come from button slots, and Qt does not
// support exceptions passing out of a slot into its event loop.
void TestPages::detalhe_item(const std::function<std::string()>& step) {
    try {
        show_text(memoItem_, step());
    } catch (const std::exception& e) {
        show_error(this, QString::fromStdString(e.what()));
    }
}

}  // namespace quilmora::ui

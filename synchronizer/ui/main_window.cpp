/*
 * Builds the main window, passes its events to the core and copies the core's state back into the
 * widgets. The constructor creates the controls, tray icon, settings form and timer connections;
 * FormCreate must follow, because it starts the core and lets activations through. The core's
 * button actions go through run_action, which calls the core, refreshes the widgets with
 * show_state and reports an action that returned false. The state in app_.window() is shared both
 * ways: the radio buttons and the date edit write to it, and show_state reads it.
 */
#include "synchronizer/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QToolButton>

#include "common/widgets/tray_window.h"
#include "synchronizer/erp/sync_state.h"
#include "synchronizer/ui/activity_model.h"
#include "synchronizer/ui/form_helpers.h"
#include "synchronizer/ui/settings_form.h"
#include "synchronizer/ui/test_pages.h"

namespace quilmora::ui {
namespace {

// The ":/" prefix reads from the resources built into the program; a missing entry gives an empty
// icon, not an error.
QIcon main_icon() { return QIcon(":/MAINICON.png"); }

// The caller varies only the top. The buttons end at 14 + 176 = 190, exactly where the test pages
// begin, so the pages never cover them.
QRadioButton* radio(QWidget* form, const char* name, const QString& text, int top) {
    auto* r = new QRadioButton(text, form);
    r->setObjectName(name);
    r->setGeometry(14, top, 176, 17);
    return r;
}

// A day that does not exist, such as 30 February, gives an invalid QDate. QDateEdit ignores one,
// so the edit then keeps the day it had.
QDate as_qdate(const common::Date& d) { return QDate(d.year, d.month, d.day); }
common::Date as_date(const QDate& d) { return common::Date{d.year(), d.month(), d.day()}; }

}  // namespace

// app_ holds on to timers_, so timers_ has to stay declared ahead of app_ in the class: it is then
// built first and destroyed last. The callback runs pending events whenever the core calls it, so
// clicks and timer ticks can arrive while another core call is still on the stack.
TfrmPrincipal::TfrmPrincipal(const std::string& programFolder, const common::Clock& clock)
    : timers_(this), app_(programFolder, clock, timers_, [] { QCoreApplication::processEvents(); }) {
    setObjectName("frmPrincipal");
    setWindowIcon(main_icon());
    set_up_form(this, 1013, 675);
    create_controls();
    create_tray_icon();
    frmConfig_ = new TfrmConfig(app_.settings(), this);
    connect(&timers_.timerGeral(), &QTimer::timeout, this, &TfrmPrincipal::timerGeralTimer);
    connect(&timers_.timerPing(), &QTimer::timeout, this, &TfrmPrincipal::timerPingTimer);
    // Set after create_controls and create_tray_icon, because show_progress uses the label and the
    // icon without testing them for null.
    app_.core().set_progress_listener([this](const std::string& texto) { show_progress(texto); });
}

// The views listen to the activity list and the JSON tables, which go with
// the core: they go first.
TfrmPrincipal::~TfrmPrincipal() {
    // Deleting a child takes it off its parent's list, so QWidget's destructor does not delete it
    // again. The member app_ is destroyed only after this body has run.
    delete page_;
    delete activityModel_;
}

void TfrmPrincipal::create_controls() {
    auto* btnClose = make_speed_button(this, "btnClose", {}, QStyle::SP_DialogCloseButton, {14, 8, 30, 30});
    btnClose->setToolTip("Fecha sincronizador");
    auto* btnConfig = make_speed_button(this, "btnConfig", {}, QStyle::SP_FileDialogDetailedView, {63, 8, 30, 30});
    btnConfig->setToolTip(QString::fromUtf8("Configurações"));
    btnguiaTeste_ =
        make_speed_button(this, "btnguiaTeste", "Guia de testes", QStyle::SP_FileDialogInfoView, {192, 8, 163, 30});
    auto* btnGetReenvio =
        make_speed_button(this, "btnGetReenvio", "Leitura de reenvio", QStyle::SP_BrowserReload, {14, 56, 163, 30});
    auto* btnCopia = make_speed_button(this, "btnCopia", QString::fromUtf8("Leitura de promoções"),
                                       QStyle::SP_ArrowDown, {14, 92, 163, 30});

    // The pending modes are captioned with the sync state they post.
    const auto pendente = [](erp::SyncState state) {
        return QString::fromStdString("Vendas / fecha pendente - " + erp::state_text(state));
    };
    rdPendente1_ = radio(this, "rdPendente1", pendente(erp::SyncState::Pending), 144);
    rdPendente3_ = radio(this, "rdPendente3", pendente(erp::SyncState::Refused), 168);
    rdData_ = radio(this, "rdData", "Vendas / fechamento por data:", 192);
    // Checked before the toggled handlers are connected further down, so this default does not
    // write to the window state.
    rdPendente1_->setChecked(true);
    edtData_ = new QDateEdit(this);
    edtData_->setObjectName("edtData");
    edtData_->setDisplayFormat("dd/MM/yyyy");
    edtData_->setCalendarPopup(true);
    edtData_->setGeometry(14, 215, 121, 21);

    lblProgresso_ = new QLabel(QString::fromLatin1(kApplicationTitle), this);
    lblProgresso_->setObjectName("lblProgresso");
    lblProgresso_->setGeometry(370, 14, 627, 18);

    auto* btnEnvia = make_speed_button(this, "btnEnvia", "Enviar vendas", QStyle::SP_ArrowUp, {14, 252, 163, 30});
    auto* btnEnviaFecha = make_speed_button(this, "btnEnviaFecha", QString::fromUtf8("Enviar fechamento diário"),
                                            QStyle::SP_DialogApplyButton, {14, 288, 163, 30});

    GridList_ = new QTableView(this);
    GridList_->setObjectName("GridList");
    GridList_->setGeometry(196, 44, 801, 589);
    GridList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridList_->setSelectionMode(QAbstractItemView::SingleSelection);
    GridList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridList_->verticalHeader()->hide();
    GridList_->verticalHeader()->setDefaultSectionSize(18);
    activityModel_ = new ActivityModel(app_.activity(), this);
    GridList_->setModel(activityModel_);
    GridList_->setColumnWidth(0, 260);
    GridList_->setColumnWidth(1, 75);
    GridList_->setColumnWidth(2, 65);
    GridList_->horizontalHeader()->setStretchLastSection(true);
    // The newest entry becomes the grid's current row, so the grid shows it.
    connect(activityModel_, &ActivityModel::entryAdded, this, [this] {
        // Rows count from 0: with five entries the newest is row 4.
        const QModelIndex newest = activityModel_->index(activityModel_->rowCount() - 1, 0);
        GridList_->setCurrentIndex(newest);
        GridList_->scrollTo(newest);
    });

    // Created after GridList_, so it stands above it in the stacking order of siblings; that order
    // is what lets the pages cover the list.
    page_ = new TestPages(app_.json_tables(), this);
    page_->setGeometry(190, 45, 813, 620);
    page_->setAutoFillBackground(true);  // the pages cover the activity list, beside the tabs too
    // An explicit hide keeps the pages hidden when the window itself is shown, and it sets the
    // flag that btnguiaTesteClick reads.
    page_->hide();

    connect(btnClose, &QToolButton::clicked, this, &TfrmPrincipal::sairClick);
    connect(btnConfig, &QToolButton::clicked, this, &TfrmPrincipal::btnConfigClick);
    connect(btnguiaTeste_, &QToolButton::clicked, this, &TfrmPrincipal::btnguiaTesteClick);
    connect(btnGetReenvio, &QToolButton::clicked, this, &TfrmPrincipal::btnGetReenvioClick);
    connect(btnCopia, &QToolButton::clicked, this, &TfrmPrincipal::btnCopiaClick);
    connect(btnEnvia, &QToolButton::clicked, this, &TfrmPrincipal::btnEnviaClick);
    connect(btnEnviaFecha, &QToolButton::clicked, this, &TfrmPrincipal::btnEnviaFechaClick);
    connect(page_, &TestPages::getPromocoesClicked, this, &TfrmPrincipal::btnGetPromocoesClick);

    // The send mode and the day of the send buttons live in the application's
    // window state.
    const auto mode = [this](QRadioButton* button, app::SendMode value) {
        connect(button, &QRadioButton::toggled, this, [this, value](bool on) {
            // A change of mode fires toggled twice, once for the button going off and once for the
            // one going on. Only the second may write: from rdPendente1_ to rdData_ the state
            // receives Data alone.
            if (on) app_.window().modoEnvio = value;
        });
    };
    mode(rdPendente1_, app::SendMode::Pendente1);
    mode(rdPendente3_, app::SendMode::Pendente3);
    mode(rdData_, app::SendMode::Data);
    connect(edtData_, &QDateEdit::dateChanged, this,
            [this](const QDate& day) { app_.window().edtData = as_date(day); });
}

void TfrmPrincipal::create_tray_icon() {
    const widgets::TrayIcon tray = widgets::make_tray_icon(this, main_icon(), QString::fromLatin1(kApplicationTitle),
                                                           "Restaurar programa - Quilmora");
    trayIcon_ = tray.icon;
    connect(tray.restaura, &QAction::triggered, this, &TfrmPrincipal::restauraClick);
    connect(tray.sair, &QAction::triggered, this, &TfrmPrincipal::sairClick);
}

void TfrmPrincipal::FormCreate(const std::string& computerName) {
    trayIcon_->show();
    app_.core().start(computerName);
    // Set only once start has returned. Until then event() passes over activations, which would
    // otherwise call the core's FormActivate before the core has started.
    started_ = true;
    show_state();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        app_.activity().addList(kSemAreaDeNotificacao, "Sem área de notificação: a janela fica minimizada");
        showMinimized();
    }
}

// Qt also sends WindowActivate when focus comes back from a dialog or message box, so closing the
// settings form can run FormActivate too.
bool TfrmPrincipal::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && started_) FormActivate();
    return QWidget::event(e);
}

void TfrmPrincipal::closeEvent(QCloseEvent* e) {
    // Refusing the event stops Qt from hiding the window itself and leaves that to put_away.
    e->ignore();
    widgets::put_away(this);
}

void TfrmPrincipal::FormActivate() {
    app_.core().FormActivate();
    show_state();
}

// showNormal brings back a hidden window as well as a minimized one. The activation asked for here
// comes back through event(), which then runs FormActivate.
void TfrmPrincipal::restauraClick() {
    showNormal();
    raise();
    activateWindow();
}

// exit rather than quit: a quit asks every window to close first, and the
// main window refuses.
void TfrmPrincipal::sairClick() {
    QCoreApplication::processEvents();
    // exit only tells the event loop to return. If the click came in through the core's event
    // callback, the core call beneath it still runs on to its own return.
    QCoreApplication::exit(0);
}

// The core gets the opening of the form as a callback, so it decides when and whether the form
// opens. FormActivate has to come before exec, which blocks until the form closes.
void TfrmPrincipal::btnConfigClick() {
    run_action([this] {
        return app_.core().btnConfigClick([this] {
            frmConfig_->FormActivate();
            frmConfig_->exec();
        });
    });
}

void TfrmPrincipal::btnCopiaClick() {
    run_action([this] { return app_.core().btnCopiaClick(); });
}

void TfrmPrincipal::btnGetReenvioClick() {
    run_action([this] { return app_.core().btnGetReenvioClick(); });
}

void TfrmPrincipal::btnEnviaClick() {
    run_action([this] { return app_.core().btnEnviaClick(); });
}

void TfrmPrincipal::btnEnviaFechaClick() {
    run_action([this] { return app_.core().btnEnviaFechaClick(); });
}

// The test pages' download runs as "Leitura de promoções" does.
void TfrmPrincipal::btnGetPromocoesClick() {
    run_action([this] { return app_.core().btnCopiaClick(); });
}

void TfrmPrincipal::btnguiaTesteClick() {
    // isHidden rather than a test of isVisible: a child of a hidden window is not visible even
    // when it was never hidden itself, and the toggle must follow the pages' own flag.
    page_->setVisible(page_->isHidden());
    page_->move(190, 45);
}

// A tick or a ping answer that ended on an error has recorded it in the
// activity list; there is nobody to click away a message box.
void TfrmPrincipal::timerGeralTimer() {
    app_.core().timerGeralTimer();
    show_state();
}

// Without show_state, a change to the window state or the diagnostics waits for the next refresh,
// for example after a click or a scheduler tick.
void TfrmPrincipal::timerPingTimer() { app_.core().timerPingTimer(); }

// An action that did not run to its end has recorded why as the last entry:
// the error that ended it, or the job it could not start.
void TfrmPrincipal::run_action(const std::function<bool()>& action) {
    const bool ran_to_end = action();
    // Refreshed before any message box, so the window behind the box already shows the outcome.
    show_state();
    const auto& entries = app_.activity().entries();
    // The test for an empty list protects back(), which is undefined on one.
    if (ran_to_end || entries.empty()) return;
    show_error(this, QString::fromStdString(entries.back().Operacao + "\n" + entries.back().Mensagem));
}

void TfrmPrincipal::show_progress(const std::string& texto) {
    const QString shown = texto.empty() ? QString::fromLatin1(kApplicationTitle) : QString::fromStdString(texto);
    trayIcon_->setToolTip(shown);
    lblProgresso_->setText(shown);
}

// The setters below fire the handlers that write to this same state, but only when a widget's
// value changes, and then they write back the value just read. The refresh therefore leaves the
// mode and the day as they were.
void TfrmPrincipal::show_state() {
    const app::MainWindowState& state = app_.window();
    setWindowTitle(QString::fromStdString(state.caption));
    btnguiaTeste_->setVisible(state.btnguiaTesteVisible);
    edtData_->setDate(as_qdate(state.edtData));
    // Radio buttons with the same parent exclude one another, so checking one clears the other
    // two.
    switch (state.modoEnvio) {
        case app::SendMode::Pendente1:
            rdPendente1_->setChecked(true);
            break;
        case app::SendMode::Pendente3:
            rdPendente3_->setChecked(true);
            break;
        case app::SendMode::Data:
            rdData_->setChecked(true);
            break;
    }
    // Done while the pages are hidden too, so they are up to date when btnguiaTeste opens them.
    page_->show_state(app_.job_settings(), app_.diagnostics());
}

}  // namespace quilmora::ui

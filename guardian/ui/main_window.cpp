#include "guardian/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <exception>

#include "common/widgets/tray_window.h"

namespace quilmora::guardian::ui {
namespace {

QIcon main_icon() { return QIcon(":/guardian/MAINICON.png"); }

// A push button with a picture beside its text.
QPushButton* bit_button(QWidget* form, const char* name, const QString& text, QStyle::StandardPixmap picture,
                        const QRect& place) {
    auto* button = new QPushButton(form->style()->standardIcon(picture), text, form);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

}  // namespace

TfrmPrincipal::TfrmPrincipal(const std::string& programFolder, const common::Clock& clock)
    : guardian_(clock, processes_, *this, programFolder, ping_timings()), Timer1_(this), startWait_(this) {
    setObjectName("frmPrincipal");
    setWindowTitle("Guardian Quilmora");
    setWindowIcon(main_icon());
    // The system's default sans-serif face: MS Sans Serif where there is one.
    QFont font("MS Sans Serif", 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    fit_outer_size();
    create_controls();

    // The icon's tip is the application's title, which the program takes
    // from its executable's name; the system's icon record holds 63
    // characters of it.
    const widgets::TrayIcon tray =
        widgets::make_tray_icon(this, main_icon(), QCoreApplication::applicationName().left(63), "Restaurar Tilo Menu");
    trayIcon_ = tray.icon;
    connect(tray.restaura, &QAction::triggered, this, &TfrmPrincipal::restauraClick);
    connect(tray.sair, &QAction::triggered, this, &TfrmPrincipal::sairClick);

    Timer1_.setObjectName("Timer1");
    Timer1_.setInterval(guardian_.timings().timer1_milliseconds);
    connect(&Timer1_, &QTimer::timeout, this, &TfrmPrincipal::Timer1Timer);
    startWait_.setObjectName("startWait");
    startWait_.setSingleShot(true);
    startWait_.setInterval(kStartWaitMilliseconds);
    connect(&startWait_, &QTimer::timeout, this, [this] { run([this] { guardian_.startWaitEnded(); }); });

    QCoreApplication::instance()->installEventFilter(this);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TfrmPrincipal::FormDestroy);
#if QT_CONFIG(sessionmanager)
    // Windows asks every program whether the user's session may end before it
    // ends them (Qt hands that on as commitDataRequest): the guardian ends
    // then, the synchronizer first, as on SIGTERM, instead of being killed
    // with it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { sairClick(); });
#endif
}

TfrmPrincipal::~TfrmPrincipal() { FormDestroy(); }

void TfrmPrincipal::create_controls() {
    auto* btnReiniciarSinc = bit_button(this, "btnReiniciarSinc", "Reiniciar sincronizador Quilmora",
                                        QStyle::SP_BrowserReload, {40, 24, 289, 40});
    auto* btnEncerraSinc = bit_button(this, "btnEncerraSinc", "Encerrar  sincronizador Quilmora",
                                      QStyle::SP_BrowserStop, {40, 64, 289, 40});
    connect(btnReiniciarSinc, &QPushButton::clicked, this, &TfrmPrincipal::btnReiniciarSincClick);
    connect(btnEncerraSinc, &QPushButton::clicked, this, &TfrmPrincipal::btnEncerraSincClick);
}

void TfrmPrincipal::FormCreate() {
    trayIcon_->show();
    // Windows tells a program of the session's end through its top-level
    // windows, and Qt hears it only on one of its own windows: the window is
    // made now, hidden, so that a guardian never opened still ends the
    // synchronizer when the session ends.
    winId();
    widgets::put_away(this);
    run([this] { guardian_.ChamarOutrosEXE(); });
}

void TfrmPrincipal::restauraClick() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmPrincipal::sairClick() {
    run([this] { guardian_.sairClick(); });
}

void TfrmPrincipal::btnReiniciarSincClick() {
    run([this] { guardian_.btnReiniciarSincClick(); });
}

void TfrmPrincipal::btnEncerraSincClick() {
    run([this] { guardian_.btnEncerraSincClick(); });
}

void TfrmPrincipal::Timer1Timer() {
    run([this] { guardian_.Timer1Timer(); });
}

void TfrmPrincipal::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    trayIcon_->hide();
    run([this] { guardian_.FormDestroy(); });
}

void TfrmPrincipal::closeEvent(QCloseEvent* e) {
    e->ignore();
    widgets::put_away(this);
}

bool TfrmPrincipal::event(QEvent* e) {
    const bool handled = QWidget::event(e);

    const QEvent::Type type = e->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) fit_outer_size();
    return handled;
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* e) {
    if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) {
        sairClick();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TfrmPrincipal::fit_outer_size() {
    const QSize client = kOuterSize - (frameGeometry().size() - size());
    if (client == size() && client == minimumSize() && client == maximumSize()) return;
    setFixedSize(client);
    widgets::centre_on_screen(this);
}

void TfrmPrincipal::enableTimer1() { Timer1_.start(); }

void TfrmPrincipal::waitBeforeStart() { startWait_.start(); }

void TfrmPrincipal::processPendingEvents() { QCoreApplication::processEvents(); }

// exit rather than quit: a quit asks every window to close first, and this
// one refuses.
void TfrmPrincipal::terminate() { QCoreApplication::exit(0); }

// Nothing may be thrown through Qt's event loop; the error is shown and the
// guardian goes on with its next event.
void TfrmPrincipal::run(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        show_error(QString::fromStdString(e.what()));
    }
}

void TfrmPrincipal::show_error(const QString& text) {
    if (!errorBox_) {
        errorBox_ =
            new QMessageBox(QMessageBox::Critical, QCoreApplication::applicationName(), text, QMessageBox::Ok, this);
        errorBox_->setObjectName("errorBox");
        errorBox_->setWindowModality(Qt::NonModal);
    }
    errorBox_->setText(text);
    errorBox_->show();
    errorBox_->raise();
}

}  // namespace quilmora::guardian::ui

#pragma once
// TfrmPrincipal, the guardian's window: a thin view over guardian::Guardian.
// It owns the core, its two timers and the notification-area icon, forwards
// every tick, click and way of ending to the core, and does what the core asks
// through GuardianWindow. Hidden from the start; reached through its icon.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "common/clock.h"
#include "guardian/guardian.h"
#include "guardian/process_control.h"

class QMessageBox;
class QSystemTrayIcon;

namespace quilmora::guardian::ui {

// The window's size with its frame, as the window system draws it.
inline constexpr QSize kOuterSize(386, 182);

class TfrmPrincipal final : public QWidget, private GuardianWindow {
    Q_OBJECT

public:
    // `programFolder` ends with the path separator: the synchronizer is
    // started from it, and the ping files and restart notes go into it.
    TfrmPrincipal(const std::string& programFolder, const common::Clock& clock);
    // The guardian going away, however it ends: FormDestroy.
    ~TfrmPrincipal() override;

    // The program's start: the icon into the notification area, the window
    // out of sight (minimized where there is no notification area), then the
    // core's ChamarOutrosEXE, which starts the synchronizer a second later.
    void FormCreate();

    Guardian& guardian() { return guardian_; }
    QSystemTrayIcon& trayIcon() { return *trayIcon_; }

    // "Restaurar Tilo Menu", and a double click on the icon.
    void restauraClick();
    // "Sair do sistema", and every request to end the guardian: the system's
    // (SIGTERM, SIGINT) and the window system's.
    void sairClick();
    void btnReiniciarSincClick();
    void btnEncerraSincClick();
    void Timer1Timer();
    // Removes the icon and ends the synchronizer once more. Runs once, when
    // the application is about to quit or, at the latest, with the window.
    void FormDestroy();

protected:
    // The close box puts the window away; the guardian goes on.
    void closeEvent(QCloseEvent* event) override;
    // The window's frame becomes known only once the window system has framed
    // it; the client area then takes what the outer size leaves.
    bool event(QEvent* event) override;
    // The window system asking the application to end (a Quit event) ends the
    // guardian as "Sair do sistema" does, though its window refuses to close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // GuardianWindow
    void enableTimer1() override;
    void waitBeforeStart() override;
    void processPendingEvents() override;
    void terminate() override;

    void create_controls();
    void fit_outer_size();
    // Runs a step of the core; an error it ends on is shown (show_error).
    void run(const std::function<void()>& step);
    // One message box at a time, never modal: the guardian runs unattended
    // and fails the same way every minute while its folder cannot be written,
    // so a later error replaces the text of a box still open instead of
    // piling up boxes, and the ticks go on while it is open.
    void show_error(const QString& text);

    SystemProcesses processes_;
    Guardian guardian_;
    QTimer Timer1_;
    QTimer startWait_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMessageBox* errorBox_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace quilmora::guardian::ui

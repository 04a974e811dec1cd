#pragma once
// TfrmPrincipal, the synchronizer's main window: a thin view over the
// synchronizer's core. It owns the core and its two timers, shows the shared
// state, the activity list and the test pages, and hands every click, timer
// tick and activation to the core. Hidden from start-up on; reached through
// its icon in the notification area.

#include <QWidget>

#include <functional>
#include <string>

#include "common/clock.h"
#include "synchronizer/app/synchronizer_app.h"
#include "synchronizer/ui/qt_timers.h"

class QDateEdit;
class QLabel;
class QRadioButton;
class QSystemTrayIcon;
class QTableView;
class QToolButton;

namespace quilmora::ui {

class ActivityModel;
class TestPages;
class TfrmConfig;

// The activity entry of a desktop without a notification area.
inline constexpr char kSemAreaDeNotificacao[] = "Área de notificação";

class TfrmPrincipal final : public QWidget {
    Q_OBJECT

public:
    // `programFolder` ends with the path separator; it holds configAPI.ini,
    // the log folder and the ping files.
    TfrmPrincipal(const std::string& programFolder, const common::Clock& clock);
    ~TfrmPrincipal() override;

    // Start-up: the icon into the notification area, the settings loaded, the
    // timers on, the log folder of the month, btnguiaTeste only on the
    // computer named "KESTRIN". The window stays hidden; on a desktop without
    // a notification area it is shown minimized instead, and the activity
    // list says so.
    void FormCreate(const std::string& computerName);

    app::SynchronizerApp& app() { return app_; }
    QSystemTrayIcon& trayIcon() { return *trayIcon_; }
    TfrmConfig& frmConfig() { return *frmConfig_; }

    // Every activation: the settings again, flags set, timers restarted,
    // today's date into edtData.
    void FormActivate();
    // Shows the window in its normal state (menu item, icon double-click).
    void restauraClick();
    // Lets pending events run, then ends the program ("Sair do sistema",
    // btnClose).
    void sairClick();

    void btnConfigClick();
    void btnCopiaClick();
    void btnGetReenvioClick();
    void btnEnviaClick();
    void btnEnviaFechaClick();
    void btnguiaTesteClick();
    void btnGetPromocoesClick();

    void timerGeralTimer();
    void timerPingTimer();

protected:
    bool event(QEvent* event) override;
    // The close box hides the window; the program goes on in the notification
    // area (minimized, where there is none).
    void closeEvent(QCloseEvent* event) override;

private:
    void create_controls();
    void create_tray_icon();
    void show_state();
    // The job in progress and how far it has come, in the icon's tip and the
    // window; the program's name while no job runs.
    void show_progress(const std::string& texto);
    // A button action of the core; one that did not run to its end shows why
    // in a message box.
    void run_action(const std::function<bool()>& action);

    QtTimers timers_;
    app::SynchronizerApp app_;
    bool started_ = false;

    TfrmConfig* frmConfig_ = nullptr;
    ActivityModel* activityModel_ = nullptr;
    TestPages* page_ = nullptr;
    QTableView* GridList_ = nullptr;
    QToolButton* btnguiaTeste_ = nullptr;
    QRadioButton* rdPendente1_ = nullptr;
    QRadioButton* rdPendente3_ = nullptr;
    QRadioButton* rdData_ = nullptr;
    QDateEdit* edtData_ = nullptr;
    QLabel* lblProgresso_ = nullptr;
    QSystemTrayIcon* trayIcon_ = nullptr;
};

}  // namespace quilmora::ui

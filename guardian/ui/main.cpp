// GuardianQuilmora: keeps the synchronizer QuilmoraAPI of its own folder
// running. It starts hidden, with its icon in the notification area, starts
// the synchronizer, asks it for a sign of life every two minutes or so and
// restarts it when none comes; however the guardian ends, it ends the
// synchronizer too. One guardian runs per folder. It takes no arguments.

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QTimer>

#include <iostream>
#include <string>

#include "common/clock.h"
#include "common/machine.h"
#include "common/platform/platform.h"
#include "guardian/guardian_files.h"
#include "guardian/ui/main_window.h"

using namespace quilmora;

namespace {

// How long the notice of a second guardian stays on screen, unless closed.
constexpr int kNoticeMilliseconds = 15000;

// A second guardian of the folder says so, on standard error and in a box
// that closes by itself (nobody may be there to close it), and ends with
// exit status 1, leaving the first guardian and its synchronizer alone.
int another_guardian_runs(const std::string& folder) {
    const std::string text = "Outro Guardian Quilmora já supervisiona o sincronizador da pasta " + folder +
                             "; este termina sem fazer nada.";
    std::cerr << "GuardianQuilmora: " << text << std::endl;
    QMessageBox notice(QMessageBox::Information, QCoreApplication::applicationName(), QString::fromStdString(text),
                       QMessageBox::Ok);
    QTimer::singleShot(kNoticeMilliseconds, &notice, &QMessageBox::accept);
    notice.exec();
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The guardian lives in the notification area: closing its window does
    // not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One guardian per folder: two would delete each other's ping answers
    // and restart a healthy synchronizer every few minutes. The lock goes
    // with the process, however it ends. A folder where the lock cannot be
    // made at all (one the guardian may not write) does not stop it.
    const std::string folder = common::Path_Do_Executavel();
    platform::FileLock lock;
    if (lock.try_acquire(folder + guardian::kGuardianLockFile) == platform::FileLock::Outcome::HeldElsewhere) {
        return another_guardian_runs(folder);
    }

    const common::SystemClock clock;
    guardian::ui::TfrmPrincipal window(folder, clock);
    // SIGTERM and SIGINT end the guardian as "Sair do sistema" does, in the
    // window's own thread.
    const platform::StopRequests stopRequests([&window] {
        QMetaObject::invokeMethod(&window, &guardian::ui::TfrmPrincipal::sairClick, Qt::QueuedConnection);
    });
    window.FormCreate();
    return QApplication::exec();
}

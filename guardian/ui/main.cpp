// GuardianQuilmora: keeps the synchronizer QuilmoraAPI of its own folder
// running. It starts hidden, with its icon in the notification area, starts
// the synchronizer, asks it for a sign of life every two minutes or so and
// restarts it when none comes; however the guardian ends, it ends the
// synchronizer too. One guardian runs per folder: a second start shows the
// running guardian's window and ends. It takes no arguments.

#include <QApplication>
#include <QMetaObject>

#include <iostream>
#include <string>

#include "common/clock.h"
#include "common/machine.h"
#include "common/platform/platform.h"
#include "common/widgets/single_copy.h"
#include "guardian/guardian_files.h"
#include "guardian/ui/main_window.h"

using namespace quilmora;

namespace {

// A second guardian of the folder has had the first one show its window, or
// found it not answering; it says so on standard error and ends, leaving the
// first guardian and its synchronizer alone.
int another_guardian_runs(const std::string& folder, widgets::SingleCopy::Start start) {
    const bool shown = start == widgets::SingleCopy::Start::Shown;
    std::cerr << "GuardianQuilmora: Outro Guardian Quilmora já supervisiona o sincronizador da pasta " << folder
              << (shown ? ": a janela dele foi mostrada, e este termina." : ", mas não respondeu; este termina.")
              << std::endl;
    return shown ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The guardian lives in the notification area: closing its window does
    // not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One guardian per folder: two would delete each other's ping answers
    // and restart a healthy synchronizer every few minutes. A second start
    // shows the first guardian's window instead. The lock goes with the
    // process, however it ends. A folder where the lock cannot be made at all
    // (one the guardian may not write) does not stop it.
    const std::string folder = common::Path_Do_Executavel();
    widgets::SingleCopy copy(folder, guardian::kGuardianLockFile, guardian::kGuardianShowRequestFile);
    if (const auto start = copy.start(); start != widgets::SingleCopy::Start::Running) {
        return another_guardian_runs(folder, start);
    }

    const common::SystemClock clock;
    guardian::ui::TfrmPrincipal window(folder, clock);
    QObject::connect(&copy, &widgets::SingleCopy::showRequested, &window, &guardian::ui::TfrmPrincipal::restauraClick);
    // SIGTERM and SIGINT end the guardian as "Sair do sistema" does, in the
    // window's own thread.
    const platform::StopRequests stopRequests([&window] {
        QMetaObject::invokeMethod(&window, &guardian::ui::TfrmPrincipal::sairClick, Qt::QueuedConnection);
    });
    window.FormCreate();
    return QApplication::exec();
}

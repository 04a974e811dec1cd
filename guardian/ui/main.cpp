// GuardianQuilmora: keeps the synchronizer QuilmoraAPI of its own folder
// running. It starts hidden, with its icon in the notification area, starts
// the synchronizer, asks it for a sign of life every two minutes or so and
// restarts it when none comes; however the guardian ends, it ends the
// synchronizer too. It takes no arguments.

#include <QApplication>
#include <QMetaObject>

#include "common/clock.h"
#include "common/machine.h"
#include "common/platform/platform.h"
#include "guardian/ui/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The guardian lives in the notification area: closing its window does
    // not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const zel::SystemClock clock;
    guardian::ui::TfrmPrincipal window(zel::Path_Do_Executavel(), clock);
    // SIGTERM and SIGINT end the guardian as "Sair do sistema" does, in the
    // window's own thread.
    const platform::StopRequests stopRequests([&window] {
        QMetaObject::invokeMethod(&window, &guardian::ui::TfrmPrincipal::sairClick, Qt::QueuedConnection);
    });
    window.FormCreate();
    return QApplication::exec();
}

// QuilmoraAPI: the synchronizer with its windows. It starts hidden, with its
// icon in the notification area, and works from its timers; its folder holds
// configAPI.ini, the log folder and the guardian's ping files. It takes no
// arguments.

#include <QApplication>

#include "common/machine.h"
#include "synchronizer/ui/form_helpers.h"
#include "synchronizer/ui/main_window.h"

using namespace quilmora;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kApplicationTitle);
    // The program lives in the notification area: closing a window, the
    // main window included, does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const common::SystemClock clock;
    ui::TfrmPrincipal window(common::Path_Do_Executavel(), clock);
    window.FormCreate(common::Nome_do_pc());
    return QApplication::exec();
}

// QuilmoraAPI: the synchronizer with its windows. It starts hidden, with its
// icon in the notification area, and works from its timers; its folder holds
// configAPI.ini, the log folder and the guardian's ping files. One runs per
// folder: a second start shows the running copy's window and ends. It takes
// no arguments.

#include <QApplication>

#include <iostream>
#include <string>

#include "common/machine.h"
#include "common/widgets/single_copy.h"
#include "synchronizer/ui/form_helpers.h"
#include "synchronizer/ui/main_window.h"

using namespace quilmora;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(ui::kApplicationTitle);
    // The program lives in the notification area: closing a window, the
    // main window included, does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy on the folder would only add an icon whose jobs the
    // folder's job lock refuses: it shows the running copy's window instead.
    const std::string folder = common::Path_Do_Executavel();
    widgets::SingleCopy copy(folder, ui::kWindowLockFile, ui::kShowRequestFile);
    if (const auto start = copy.start(); start != widgets::SingleCopy::Start::Running) {
        const bool shown = start == widgets::SingleCopy::Start::Shown;
        std::cerr << "QuilmoraAPI: outro QuilmoraAPI já roda na pasta " << folder
                  << (shown ? ": a janela dele foi mostrada, e este termina." : ", mas não respondeu; este termina.")
                  << std::endl;
        return shown ? 0 : 1;
    }

    const common::SystemClock clock;
    ui::TfrmPrincipal window(folder, clock);
    QObject::connect(&copy, &widgets::SingleCopy::showRequested, &window, &ui::TfrmPrincipal::restauraClick);
    window.FormCreate(common::Nome_do_pc());
    return QApplication::exec();
}

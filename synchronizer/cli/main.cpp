// quilmora-sync: the synchronizer without a window, for servers without a
// desktop, for scripts and for the demo. Every activity entry is printed on
// standard output as it is added; on a terminal, the progress of the job in
// progress ("Enviando vendas: 123 de 400") too, at most once a second.
//
//   quilmora-sync [--folder DIR] [--once]
//   quilmora-sync [--folder DIR] --status [--json] [--max-age HOURS]
//   quilmora-sync [--folder DIR] --protect-passwords
//   quilmora-sync [--folder DIR] --install-service
//   quilmora-sync --uninstall-service
//
// --folder DIR     the program folder (configAPI.ini, the log folder);
//                  default: the executable's folder
// --once           one scheduler tick with every job due, then exit
// --status         prints what the ERP holds waiting and since when, the
//                  closings still to come and the last accepted post and last
//                  error of the activity journal, and exits; it only reads,
//                  so it may run while the synchronizer runs
// --json           the status as one JSON object
// --max-age HOURS  the age above which a waiting record counts as late
//                  (default 24)
// --protect-passwords
//                  protects the plain passwords SENHA and SENHABD of
//                  configAPI.ini in place (as the settings form's save does),
//                  and exits; the Debian package runs it, as the service's
//                  user, when it is installed over a configAPI.ini
// --install-service
//                  Windows: installs the service QuilmoraSync, which runs the
//                  scheduler below for the program folder (which must hold
//                  configAPI.ini), started automatically with Windows and
//                  again by the system after a failure; and exits
// --uninstall-service
//                  Windows: stops the service QuilmoraSync and removes it
// --service        how the service runs it (the Service Control Manager
//                  starts it so), not for use by hand
//
// Without --once or --status it runs the scheduler until SIGINT or SIGTERM
// (the service: until the system stops it), and answers the guardian's ping
// ("test-ping.txt" in the program folder) as the window program does;
// SIGHUP reads configAPI.ini again, as an activation of the window program's
// main window does. Ended in order, it says so in the activity list.
//
// Exit status: 0 when every job ran to its end, 1 when one ended on an error
// it does not handle, 2 for a usage error. With --status: 0 when nothing waits
// longer than the maximum age, 3 when something does, 1 when the ERP cannot
// be read. With --protect-passwords: 0 when nothing is left plain, 1 when a
// password could not be protected. With --install-service and
// --uninstall-service: 0 when done, 1 when the system refused, 2 on a system
// without Windows services.

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/machine.h"
#include "common/platform/platform.h"
#include "synchronizer/app/synchronizer_app.h"
#include "synchronizer/cli/console_progress.h"
#include "synchronizer/cli/console_runner.h"
#include "synchronizer/cli/console_timers.h"
#include "synchronizer/cli/protect_passwords_command.h"
#include "synchronizer/cli/service_command.h"
#include "synchronizer/cli/status_command.h"

using namespace quilmora;

namespace {

std::atomic<bool> g_stop{false};
std::atomic<bool> g_reload{false};

extern "C" void request_reload(int) { g_reload = true; }

struct Options {
    std::string folder;
    bool once = false;
    bool status = false;
    bool status_option = false;  // --json or --max-age given
    bool protect_passwords = false;
    bool install_service = false;
    bool uninstall_service = false;
    bool service = false;
    cli::StatusOptions status_options;
};

int usage(const std::string& problem) {
    std::cerr << "quilmora-sync: " << problem << "\n"
              << "usage: quilmora-sync [--folder DIR] [--once]\n"
              << "       quilmora-sync [--folder DIR] --status [--json] [--max-age HOURS]\n"
              << "       quilmora-sync [--folder DIR] --protect-passwords\n"
              << "       quilmora-sync [--folder DIR] --install-service\n"
              << "       quilmora-sync --uninstall-service\n";
    return 2;
}

void print_entry(const activity::ActivityEntry& e) {
    std::cout << common::short_date(e.Data) << '\t'
              << common::Formata_Data(common::DateTime{e.Data, e.Hora}, "HH:MM:SS") << '\t' << e.Operacao << '\t'
              << e.Mensagem << std::endl;
}

// The scheduler of `folder` until the system asks the program to end (a
// console's Ctrl+C or close, SIGTERM, the service's stop); with `once`, one
// tick with every job due. The exit status as main's.
int run_scheduler(const std::string& folder, bool once) {
    // SIGTERM and SIGINT (a console's Ctrl+C and close on Windows, the
    // service's stop and the system's shutdown for the service) end the loop
    // below; the request is let go only when everything has ended in order,
    // as this object goes last.
    const platform::StopRequests stop_requests([] { g_stop = true; });
    platform::on_reload_requests(request_reload);

    const common::SystemClock clock;
    cli::ConsoleTimers timers;
    app::SynchronizerApp app(folder, clock, timers, nullptr);
    app.activity().set_listener(print_entry);
    cli::ConsoleProgress progress(std::cout, [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    });
    if (platform::standard_output_is_terminal()) {
        app.core().set_progress_listener([&progress](const std::string& texto) { progress.show(texto); });
    }
    app.core().start(common::Nome_do_pc());
    cli::ConsoleRunner runner(app);

    if (once) {
        app.core().make_every_job_due();
        return runner.tick() ? 0 : 1;
    }
    // The timers are looked at in short steps, so a stop or reload request is
    // taken at once. While they are on, the tick runs every 30 s and the ping
    // answer every 20 s, so quilmora-sync answers the guardian as well. A
    // request that comes during a tick is taken when the tick has ended.
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g_stop) break;
        if (g_reload.exchange(false)) {
            runner.reload();  // which starts both intervals anew, as an activation does
            continue;
        }
        runner.run_due(timers);
    }
    app.activity().addList("Sincronizador encerrado", "a pedido do sistema, com os trabalhos terminados");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::use_utf8_console();
    const std::vector<std::string> args = platform::program_arguments(argc, argv);
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--once") {
            options.once = true;
        } else if (arg == "--folder" && i + 1 < args.size()) {
            options.folder = args[++i];
        } else if (arg == "--status") {
            options.status = true;
        } else if (arg == "--protect-passwords") {
            options.protect_passwords = true;
        } else if (arg == "--install-service") {
            options.install_service = true;
        } else if (arg == "--uninstall-service") {
            options.uninstall_service = true;
        } else if (arg == "--service") {
            options.service = true;
        } else if (arg == "--json") {
            options.status_option = options.status_options.json = true;
        } else if (arg == "--max-age" && i + 1 < args.size()) {
            const auto hours = cli::parse_hours(args[++i]);
            if (!hours) return usage("--max-age takes a number of hours, not " + args[i]);
            options.status_options.max_age_hours = *hours;
            options.status_option = true;
        } else {
            return usage("unknown argument " + arg);
        }
    }
    if (options.status + options.once + options.protect_passwords + options.install_service +
            options.uninstall_service + options.service >
        1) {
        return usage("--status, --once, --protect-passwords, --install-service, --uninstall-service and --service "
                     "exclude each other");
    }
    if (options.status_option && !options.status) return usage("--json and --max-age go with --status");
    std::string folder = common::Path_Do_Executavel();
    if (!options.folder.empty()) {
        if (!common::is_folder(options.folder)) return usage("no such folder " + options.folder);
        folder = common::AjustaContraBarra(options.folder);
    }

    if (options.status) {
        return cli::run_status(folder, options.status_options, common::SystemClock(), std::cout, std::cerr);
    }
    if (options.protect_passwords) return cli::run_protect_passwords(folder, std::cout, std::cerr);
    if (options.install_service) return cli::run_install_service(folder, std::cout, std::cerr);
    if (options.uninstall_service) return cli::run_uninstall_service(std::cout, std::cerr);
    if (options.service) return cli::run_service([&folder] { return run_scheduler(folder, false); }, std::cerr);
    return run_scheduler(folder, options.once);
}

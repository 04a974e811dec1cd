/*
 * Carries out the three service options through the platform layer, each inside service_call,
 * which turns exceptions into a message and an exit status. They share kServiceName, so the
 * service installed, the one removed and the one the started program runs as are the same. An
 * installed service starts the program with --service, which leads to run_service.
 */
#include "synchronizer/cli/service_command.h"

#include <stdexcept>
#include <string>

#include "common/files.h"
#include "common/platform/platform.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::cli {
namespace {

constexpr int kRestartDelaySeconds = 30;  // as RestartSec of the Linux service

// Runs `call`, saying on `err` why it failed: 2 on a system without
// Windows services, 1 when the system refused.
template <typename Call>
int service_call(const std::string& option, std::ostream& err, Call&& call) {
    try {
        // The status of a call that does not throw is passed on unchanged.
        return call();
    } catch (const platform::ServicesUnsupported& e) {
        err << "quilmora-sync: " << option << ": " << e.what() << std::endl;
        return 2;
    } catch (const std::runtime_error& e) {
        err << "quilmora-sync: " << option << ": " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace

int run_install_service(const std::string& folder, std::ostream& out, std::ostream& err) {
    return service_call("--install-service", err, [&] {
        // Asked before the folder is looked at, so that a system without services is reported as
        // such even when the settings file is missing too.
        platform::check_services();
        // The file name is appended as it is, so folder must already end in the path separator.
        const std::string settings_file = folder + settings::kSettingsFileName;
        if (!common::file_exists(settings_file)) {
            throw std::runtime_error("não há " + settings_file + "; o serviço roda o sincronizador da pasta que guarda "
                                     "as configurações");
        }
        platform::ServiceDefinition service;
        service.name = kServiceName;
        service.display_name = "Quilmora - sincronizador";
        service.description = "Envia as vendas, os cancelamentos e os fechamentos do ERP ao serviço Quilmora e grava "
                              "as promoções; pasta do programa " + folder;
        // The folder is stored with the service because nobody passes one when the system starts
        // it. These words are read back by main's own argument loop, so they must stay spelled as
        // they are there.
        service.arguments = {"--folder", folder, "--service"};
        service.restart_delay_seconds = kRestartDelaySeconds;
        platform::install_service(service);
        out << "Serviço " << kServiceName << " instalado para a pasta " << folder << ": início automático com o "
            << "Windows, reiniciado " << kRestartDelaySeconds << " s depois de uma falha. Inicie-o agora com: net start "
            << kServiceName << std::endl;
        return 0;
    });
}

int run_uninstall_service(std::ostream& out, std::ostream& err) {
    return service_call("--uninstall-service", err, [&] {
        platform::uninstall_service(kServiceName);
        out << "Serviço " << kServiceName << " parado e removido" << std::endl;
        return 0;
    });
}

int run_service(const std::function<int()>& scheduler, std::ostream& err) {
    return service_call("--service", err, [&] { return platform::run_as_service(kServiceName, scheduler); });
}

}  // namespace quilmora::cli

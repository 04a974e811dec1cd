#pragma once
// quilmora-sync as a Windows service, for a store whose back-office computer
// logs its user off at night: --install-service and --uninstall-service, and
// the scheduler run as the service the Service Control Manager starts. A
// Linux server runs it under systemd instead (packaging/quilmora-sync.service).

#include <functional>
#include <ostream>
#include <string>

namespace quilmora::cli {

// One service a computer: the Service Control Manager knows it by this name.
inline constexpr const char* kServiceName = "QuilmoraSync";

// Installs the service for `folder`, which must hold the settings file,
// saying so on `out`, and why it could not on `err`. Returns the exit
// status: 0 when it is installed, 1 when the system refused (or the folder
// has no settings file), 2 on a system without Windows services.
int run_install_service(const std::string& folder, std::ostream& out, std::ostream& err);

// Stops the service when it runs and removes it; the exit status as above.
int run_uninstall_service(std::ostream& out, std::ostream& err);

// Runs `scheduler` (the loop that runs without --once) as the service the
// Service Control Manager has started; its exit status, or as above when the
// program was not started as a service.
int run_service(const std::function<int()>& scheduler, std::ostream& err);

}  // namespace quilmora::cli

/*
 * Reads a service's settings and drives it through the Service Control Manager, opening the
 * service anew for each operation with just the rights that operation needs. start() also opens
 * the service's process and keeps it in process_; stop() waits on that handle before it asks the
 * manager for the exit code, and the destructor uses it to end a process that outlasts the stop.
 */
#include "tests/support/service_control.h"

#include <windows.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "common/platform/platform.h"
#include "common/platform/service_handle_windows.h"

namespace quilmora::testing_support {
namespace {

using platform::ServiceHandle;

// The service, opened with `access`; a null handle when it cannot be.
SC_HANDLE open_service(const std::string& name, DWORD access) {
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (manager.handle == nullptr) return nullptr;
    return OpenServiceW(manager.handle, platform::utf8_to_wide(name).c_str(), access);
}

SERVICE_STATUS_PROCESS status_of(SC_HANDLE service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                              &needed)) {
        throw std::runtime_error("the service's state cannot be read (error " + std::to_string(GetLastError()) +
                                 ")");
    }
    return status;
}

}  // namespace

std::optional<ServiceSettings> service_settings(const std::string& name) {
    const ServiceHandle service(open_service(name, SERVICE_QUERY_CONFIG));
    if (service.handle == nullptr) return std::nullopt;
    DWORD needed = 0;
    // Called without a buffer, this fails but sets `needed` to the full size: the structure plus
    // the strings its pointers lead to. Those strings lie in `buffer` too, so the path is
    // converted before the buffer goes.
    QueryServiceConfigW(service.handle, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (!QueryServiceConfigW(service.handle, config, needed, &needed)) return std::nullopt;
    // The type is compared whole, not bit by bit: an own-process service that is also marked
    // interactive gives false.
    return ServiceSettings{config->dwServiceType == SERVICE_WIN32_OWN_PROCESS,
                           config->dwStartType == SERVICE_AUTO_START, platform::wide_to_utf8(config->lpBinaryPathName)};
}

void ServiceUnderTest::start(std::chrono::seconds limit) {
    const ServiceHandle service(open_service(name_, SERVICE_START | SERVICE_QUERY_STATUS));
    if (service.handle == nullptr || !StartServiceW(service.handle, 0, nullptr)) {
        throw std::runtime_error("the service " + name_ + " cannot be started (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    // The manager says when it runs.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    SERVICE_STATUS_PROCESS status = status_of(service.handle);
    // A service that fails early leaves the pending state and ends the wait before the limit. One
    // still pending at the limit falls through to the same throw.
    while (status.dwCurrentState == SERVICE_START_PENDING && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = status_of(service.handle);
    }
    if (status.dwCurrentState != SERVICE_RUNNING) {
        throw std::runtime_error("the service " + name_ + " does not run (state " +
                                 std::to_string(status.dwCurrentState) + ")");
    }
    // Opened while the service runs, because its id means nothing once the process has ended; the
    // open handle can still be waited on then. Waiting needs SYNCHRONIZE, and the destructor needs
    // PROCESS_TERMINATE.
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, status.dwProcessId);
}

std::optional<unsigned long> ServiceUnderTest::stop(std::chrono::seconds limit) {
    const ServiceHandle service(open_service(name_, SERVICE_STOP | SERVICE_QUERY_STATUS));
    SERVICE_STATUS ignored{};
    if (service.handle != nullptr) ControlService(service.handle, SERVICE_CONTROL_STOP, &ignored);
    // Its end is its process's end: the state the manager shows may say
    // stopped before the process has written its last entry.
    if (process_ != nullptr &&
        WaitForSingleObject(process_, static_cast<DWORD>(limit.count() * 1000)) != WAIT_OBJECT_0) {
        // process_ stays open here, so a later stop() can wait again or the destructor can end the
        // process.
        return std::nullopt;
    }
    CloseHandle(process_);
    process_ = nullptr;
    if (service.handle == nullptr) return std::nullopt;
    const SERVICE_STATUS_PROCESS status = status_of(service.handle);
    if (status.dwCurrentState != SERVICE_STOPPED) return std::nullopt;
    // With ERROR_SERVICE_SPECIFIC_ERROR the manager keeps the service's own code in a second
    // field; any other value is itself the exit code.
    return status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR ? status.dwServiceSpecificExitCode
                                                                  : status.dwWin32ExitCode;
}

ServiceUnderTest::~ServiceUnderTest() {
    if (process_ != nullptr) {
        if (!stop(std::chrono::seconds(30))) TerminateProcess(process_, 1);
        if (process_ != nullptr) CloseHandle(process_);
    }
    // Deletion only marks the service: the manager removes it once it has stopped and every handle
    // to it is closed.
    const ServiceHandle service(open_service(name_, DELETE));
    if (service.handle != nullptr) DeleteService(service.handle);
}

}  // namespace quilmora::testing_support

#pragma once
// A Windows service as a test sees it through the Service Control Manager:
// its settings, its start and stop, the end of its process. Windows only.

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace quilmora::testing_support {

struct ServiceSettings {
    bool own_process = false;      // SERVICE_WIN32_OWN_PROCESS
    bool starts_with_system = false;  // SERVICE_AUTO_START
    std::string command_line;      // UTF-8
};

// The service's settings; none when there is no such service.
std::optional<ServiceSettings> service_settings(const std::string& name);

// A service the test installed: stopped and removed when the object goes,
// whatever became of the test (its process ended if it does not end within
// half a minute of the stop).
class ServiceUnderTest {
public:
    explicit ServiceUnderTest(std::string name) : name_(std::move(name)) {}
    ~ServiceUnderTest();
    ServiceUnderTest(const ServiceUnderTest&) = delete;
    ServiceUnderTest& operator=(const ServiceUnderTest&) = delete;

    // Starts the service and waits, at most `limit`, until the manager says
    // it runs. Throws std::runtime_error with the system's reason.
    void start(std::chrono::seconds limit);
    // Asks the service to stop and waits, at most `limit`, for its process
    // to end. The exit status the service told the manager at its end (0:
    // in order); none when the process has not ended.
    std::optional<unsigned long> stop(std::chrono::seconds limit);

private:
    std::string name_;
    void* process_ = nullptr;  // the running service's process
};

}  // namespace quilmora::testing_support

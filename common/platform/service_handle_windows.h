// Windows only: a handle of the Service Control Manager or of one of its
// services, closed when it goes out of scope. The platform layer's service
// calls and the tests that look at a service through the manager hold their
// handles in it.
#pragma once

#include <windows.h>

namespace quilmora::platform {

struct ServiceHandle {
    explicit ServiceHandle(SC_HANDLE h) : handle(h) {}
    ~ServiceHandle() {
        if (handle != nullptr) CloseServiceHandle(handle);
    }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

    SC_HANDLE handle;
};

}  // namespace quilmora::platform

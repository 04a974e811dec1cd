#pragma once
// The system's requests that a program end in order, sent by a test to its
// own process, and the test's own handling of them for while nothing else
// handles them. stop_signals_posix.cpp and stop_signals_windows.cpp implement it.

#include <string>
#include <vector>

namespace quilmora::testing_support {

// The requests this system sends that a test can send too: SIGTERM and
// SIGINT on POSIX; a console's Ctrl+C on Windows (the one console event Wine
// can send).
std::vector<std::string> stop_signal_names();

// Sends the request named `name` to this process as the system would; its
// handler may run after the call has returned.
void send_stop_signal(const std::string& name);

// While it lives, this process handles every stop request by counting it,
// instead of ending.
class CountingStopHandler {
public:
    CountingStopHandler();
    ~CountingStopHandler();
    CountingStopHandler(const CountingStopHandler&) = delete;
    CountingStopHandler& operator=(const CountingStopHandler&) = delete;

    int count() const;
};

}  // namespace quilmora::testing_support

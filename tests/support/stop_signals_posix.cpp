/*
 * Sends SIGTERM or SIGINT to the test's own process and counts them while a CountingStopHandler
 * lives. The counter and the saved actions are shared by the whole process, so they serve one
 * handler object at a time.
 */
#include <signal.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/stop_signals.h"

namespace quilmora::testing_support {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
std::atomic<int> counted{0};
struct sigaction before[2];

void count_signal(int) { ++counted; }

}  // namespace

std::vector<std::string> stop_signal_names() { return {"SIGTERM", "SIGINT"}; }

void send_stop_signal(const std::string& name) {
    if (name != "SIGTERM" && name != "SIGINT") throw std::invalid_argument("no stop signal " + name);
    raise(name == "SIGTERM" ? SIGTERM : SIGINT);
}

CountingStopHandler::CountingStopHandler() {
    counted = 0;
    struct sigaction action {};
    action.sa_handler = count_signal;
    sigemptyset(&action.sa_mask);
    // before[i] keeps the previous action of kSignals[i], which the destructor puts back by the
    // same index.
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &before[i]);
}

CountingStopHandler::~CountingStopHandler() {
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &before[i], nullptr);
}

int CountingStopHandler::count() const { return counted; }

}  // namespace quilmora::testing_support

/*
 * Sends Ctrl+C to the test's own console and counts it in a process-wide counter while a
 * CountingStopHandler lives. Windows runs the handler on a separate thread, hence the atomic.
 */
#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/stop_signals.h"
#include "tests/support/windows_support.h"

namespace quilmora::testing_support {
namespace {

std::atomic<int> counted{0};

BOOL WINAPI count_event(DWORD event) {
    // FALSE passes the event to the next handler; TRUE ends the chain before the default handler,
    // which would end the process.
    if (event != CTRL_C_EVENT) return FALSE;
    ++counted;
    return TRUE;
}

}  // namespace

std::vector<std::string> stop_signal_names() { return {"Ctrl+C"}; }

void send_stop_signal(const std::string& name) {
    if (name != "Ctrl+C") throw std::invalid_argument("no stop signal " + name);
    ensure_console();
    // Process group 0: every process of this console, this one among them.
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
}

CountingStopHandler::CountingStopHandler() {
    counted = 0;
    SetConsoleCtrlHandler(count_event, TRUE);
}

CountingStopHandler::~CountingStopHandler() { SetConsoleCtrlHandler(count_event, FALSE); }

int CountingStopHandler::count() const { return counted; }

}  // namespace quilmora::testing_support

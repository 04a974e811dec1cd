#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/platform/platform.h"
#include "tests/support/stop_signals.h"

namespace quilmora::platform {
namespace {

using testing_support::CountingStopHandler;
using testing_support::send_stop_signal;
using testing_support::stop_signal_names;

// The requests the handler has seen, waited for from the test's thread.
class Requests {
public:
    void add() {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++count_;
        seen_.notify_all();
    }
    bool wait_for(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return seen_.wait_for(lock, std::chrono::seconds(5), [&] { return count_ >= count; });
    }
    int count() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }

private:
    std::mutex mutex_;
    std::condition_variable seen_;
    int count_ = 0;
};

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// SIGTERM and SIGINT on POSIX, a console's Ctrl+C on Windows.
TEST(StopRequests, EveryRequestCallsTheHandlerOnItsThreadAndTheEarlierHandlingComesBack) {
    // What handled the requests before the watch, and must handle them after it.
    CountingStopHandler earlier;
    Requests requests;
    const std::thread::id test_thread = std::this_thread::get_id();
    std::thread::id handler_thread;
    int sent = 0;
    {
        StopRequests watch([&] {
            handler_thread = std::this_thread::get_id();
            requests.add();
        });
        // Each request twice: one is not the last.
        for (int round = 0; round < 2; ++round) {
            for (const std::string& name : stop_signal_names()) {
                send_stop_signal(name);
                ASSERT_TRUE(requests.wait_for(++sent)) << name << " reaches the handler";
            }
        }
        EXPECT_NE(handler_thread, test_thread);
        EXPECT_EQ(earlier.count(), 0) << "the watch takes the requests";
    }
    // No handler runs once the watch has ended, and the earlier handling is back.
    for (const std::string& name : stop_signal_names()) send_stop_signal(name);
    EXPECT_TRUE(eventually([&] { return earlier.count() == static_cast<int>(stop_signal_names().size()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(requests.count(), sent);
}

#ifndef _WIN32
std::atomic<int> g_reload_requests{0};
extern "C" void count_reload_request(int) { ++g_reload_requests; }

// A reload request (SIGHUP) reaches its handler and no longer ends the program.
TEST(ReloadRequests, EachSighupCallsTheHandlerAndTheProgramGoesOn) {
    on_reload_requests(count_reload_request);
    ASSERT_EQ(raise(SIGHUP), 0);
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_TRUE(eventually([] { return g_reload_requests == 2; }));
}
#endif

}  // namespace
}  // namespace quilmora::platform

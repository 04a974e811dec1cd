#include "common/platform/platform.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {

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

void ignore_signal(int) {}

TEST(StopRequests, SigtermAndSigintCallTheHandlerOnItsThreadAndTheOldHandlingComesBack) {
    // What was there before the watch, and must be there after it.
    struct sigaction mine {};
    mine.sa_handler = ignore_signal;
    sigemptyset(&mine.sa_mask);
    struct sigaction before[2];
    ASSERT_EQ(sigaction(SIGTERM, &mine, &before[0]), 0);
    ASSERT_EQ(sigaction(SIGINT, &mine, &before[1]), 0);

    Requests requests;
    const std::thread::id test_thread = std::this_thread::get_id();
    std::thread::id handler_thread;
    {
        StopRequests watch([&] {
            handler_thread = std::this_thread::get_id();
            requests.add();
        });
        raise(SIGTERM);
        ASSERT_TRUE(requests.wait_for(1));
        raise(SIGINT);
        raise(SIGTERM);
        ASSERT_TRUE(requests.wait_for(3)) << "every request reaches the handler";
        EXPECT_NE(handler_thread, test_thread);
    }
    // No handler runs once the watch has ended, and the earlier handling is back.
    raise(SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(requests.count(), 3);
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, ignore_signal) << sig;
    }
    sigaction(SIGTERM, &before[0], nullptr);
    sigaction(SIGINT, &before[1], nullptr);
}

}  // namespace
}  // namespace platform

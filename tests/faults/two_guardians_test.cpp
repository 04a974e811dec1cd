// Two guardians started on one folder (from the Startup folder and by hand,
// say): each used to take the other's ping answers and restart a healthy
// synchronizer every two or three minutes. The second one now has the first
// show its window, says so and ends at once; the first keeps supervising
// without a restart. Every
// guardian runs in a PID namespace of its own, with the sleeper test program
// standing in for the synchronizer and the test answering the pings for it
// at once, so the guardians tick every second and wait 5 s for an answer
// instead of a minute.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/pid_namespace.h"
#include "tests/support/temp_folder.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::NamespacedProgram;
using testing_support::running_copies;

// Whether `condition` holds within `limit`, looked at every tenth of a second.
bool within(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Answers every ping request in `folder` as a healthy synchronizer does, and
// counts the answers the guardian has taken since.
class PingAnswerer {
public:
    explicit PingAnswerer(fs::path folder) : folder_(std::move(folder)), thread_([this] { run(); }) {}
    ~PingAnswerer() {
        stop_ = true;
        thread_.join();
    }
    int answers_taken() const { return taken_; }

private:
    void run() {
        bool answer_out = false;
        while (!stop_) {
            std::error_code ec;
            if (answer_out && !fs::exists(folder_ / "resp-ping.txt", ec)) {
                answer_out = false;
                ++taken_;
            }
            if (fs::remove(folder_ / "test-ping.txt", ec)) {
                testing_support::write_file(folder_ / "resp-ping.txt", "");
                answer_out = true;
            }
            std::this_thread::sleep_for(200ms);
        }
    }

    fs::path folder_;
    std::atomic<bool> stop_{false};
    std::atomic<int> taken_{0};
    std::thread thread_;
};

TEST(GuardianFaults, ASecondGuardianOnTheFolderSaysSoAndEndsAndTheFirstRestartsNothing) {
    if (!testing_support::pid_namespaces_available()) GTEST_SKIP() << testing_support::kNoPidNamespace;
    testing_support::TempFolder tmp;
    const fs::path folder = tmp.path() / "Loja";
    const fs::path guardian = folder / "GuardianQuilmora";
    const fs::path synchronizer = folder / "QuilmoraAPI";
    fs::create_directories(folder);
    fs::copy_file(QUILMORA_GUARDIAN_PATH, guardian);
    fs::copy_file(QUILMORA_SLEEPER_PATH, synchronizer);
    const std::map<std::string, std::string> offscreen{{"QT_QPA_PLATFORM", "offscreen"},
                                                       {"QUILMORA_TEST_GUARDIAN_TICK_MS", "1000"},
                                                       {"QUILMORA_TEST_GUARDIAN_LIMIT_S", "5"}};
    const auto restart_notes = [&] {
        int notes = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            notes += entry.path().filename().string().rfind("Restart_em_", 0) == 0;
        }
        return notes;
    };

    PingAnswerer answerer(folder);
    auto first = std::make_unique<NamespacedProgram>(guardian, offscreen);
    ASSERT_TRUE(within(10s, [&] { return running_copies(synchronizer).size() == 1; }))
        << "the first guardian did not start the synchronizer";
    const std::vector<pid_t> supervised = running_copies(synchronizer);

    const fs::path second_errors = tmp.path() / "second.txt";
    NamespacedProgram second(guardian, offscreen, second_errors);
    EXPECT_EQ(second.wait_for_exit(30s), 0) << "the second guardian did not end once the first took its request";
    EXPECT_NE(testing_support::read_file(second_errors).find("Outro Guardian Quilmora já supervisiona"),
              std::string::npos)
        << testing_support::read_file(second_errors);

    // A whole ping cycle of the first guardian: request, answer, answer taken.
    EXPECT_TRUE(within(100s, [&] { return answerer.answers_taken() >= 1; }))
        << "the first guardian took no answer";
    EXPECT_EQ(restart_notes(), 0);
    EXPECT_EQ(running_copies(synchronizer), supervised);
    EXPECT_FALSE(first->wait_for_exit(0ms)) << "the first guardian ended";
    std::printf("FAULT two_guardians: second_exit=0 answers_taken=%d restarts=%d\n", answerer.answers_taken(),
                restart_notes());

    // The lock goes with the guardian that held it: once it has ended, a new
    // one supervises the folder.
    ASSERT_TRUE(first->signal(SIGTERM));
    EXPECT_EQ(first->wait_for_exit(10s), 0);
    first.reset();
    NamespacedProgram third(guardian, offscreen);
    EXPECT_TRUE(within(10s, [&] { return running_copies(synchronizer).size() == 1; }))
        << "a guardian started after the first one ended did not start the synchronizer";
    EXPECT_FALSE(third.wait_for_exit(0ms));
}

}  // namespace
}  // namespace quilmora

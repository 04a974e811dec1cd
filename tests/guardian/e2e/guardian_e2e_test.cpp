// GuardianQuilmora end to end on both systems (guardian_e2e_fixture.h): with
// the sleeper test program standing in for the synchronizer, and with the
// real QuilmoraAPI, its jobs off (the runs that post against the Firebird
// test server are guardian_posting_e2e_test.cpp). The runs give the guardian
// a tick of a second and a shorter wait (QUILMORA_TEST_GUARDIAN_TICK_MS,
// QUILMORA_TEST_GUARDIAN_LIMIT_S), while QuilmoraAPI keeps its own timers.
// Every wait ends on something a program reports: a file it writes or
// deletes, a window it shows, its exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "common/platform/platform.h"
#include "common/processes.h"
#include "tests/guardian/e2e/guardian_e2e_fixture.h"
#include "tests/support/desktop.h"
#include "tests/support/scoped_environment.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::Desktop;

// The guardian's window, and the place of "Encerrar  sincronizador Quilmora"
// in it: the middle of the button at (40, 64), 289 x 40.
constexpr char kGuardianWindow[] = "Guardian Quilmora";
constexpr int kEncerrarX = 40 + 289 / 2;
constexpr int kEncerrarY = 64 + 40 / 2;

// The sleeper stands in for the synchronizer: it reports its start and never
// answers a ping.
class GuardianWithStandIn : public GuardianEndToEnd {
protected:
    GuardianWithStandIn() { fs::copy_file(QUILMORA_SLEEPER_PATH, synchronizer); }

    fs::path start_report() const {
        fs::path report = synchronizer;
        return report += ".started";
    }
    // Whether a stand-in has started since the last forget_start(); the
    // report is there once it can be read (Windows refuses readers while the
    // rename that makes it holds it).
    bool stand_in_started() const { return !testing_support::read_file(start_report()).empty(); }
    void forget_start() const { fs::remove(start_report()); }
};

// However the system asks the guardian to end (SIGTERM and SIGINT on Linux;
// the end of the user's session on Windows), it ends the synchronizer first,
// then itself, cleanly.
TEST_F(GuardianWithStandIn, EveryWayTheSystemEndsTheGuardianEndsTheSynchronizerFirst) {
    const struct {
        const char* way;
        std::function<bool()> end;
    } ways[] = {
#ifdef _WIN32
        {"the end of the session", [this] { return end_guardian_from_outside(); }},
#else
        {"SIGTERM", [this] { return guardian->signal(SIGTERM); }},
        {"SIGINT", [this] { return guardian->signal(SIGINT); }},
#endif
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        forget_start();
        start_guardian();
        ASSERT_TRUE(when(10s, [&] { return stand_in_started(); })) << "the guardian did not start the synchronizer";
        ASSERT_TRUE(w.end());
        EXPECT_EQ(guardian->wait_for_exit(10s), 0);
        EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 0; })) << "the synchronizer still runs";
        guardian.reset();
    }
}

// A second start of the guardian in the folder (by hand, from the Startup
// folder) shows the running guardian's window and ends; its button
// "Encerrar" then ends the synchronizer and the guardian.
TEST_F(GuardianWithStandIn, ASecondStartShowsTheRunningGuardianWhoseEncerrarEndsTheSynchronizerFirst) {
    const Desktop desktop;
    start_guardian(desktop.environment());
    ASSERT_TRUE(when(10s, [&] { return stand_in_started(); })) << "the guardian did not start the synchronizer";
    EXPECT_FALSE(desktop.shows(kGuardianWindow)) << "the guardian starts hidden";

    const fs::path errors = tmp.path() / "second.txt";
    SupervisedStart second(guardian_program, desktop.environment(), errors);
    EXPECT_EQ(second.wait_for_exit(30s), 0) << "the second guardian did not end once the first took its request";
    EXPECT_NE(testing_support::read_file(errors).find("Outro Guardian Quilmora já supervisiona"), std::string::npos)
        << testing_support::read_file(errors);
    ASSERT_TRUE(when(10s, [&] { return desktop.shows(kGuardianWindow); })) << "the running guardian's window";
    EXPECT_TRUE(restart_notes(folder).empty());

    ASSERT_TRUE(desktop.click(kGuardianWindow, kEncerrarX, kEncerrarY));
    EXPECT_EQ(guardian->wait_for_exit(10s), 0) << "Encerrar did not end the guardian";
    EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 0; })) << "the synchronizer still runs";
}

// The stand-in never answers: each request ends in a restart, its note and a
// new synchronizer.
TEST_F(GuardianWithStandIn, AnUnansweredPingGivesARestartNoteAndANewSynchronizer) {
    constexpr int kLimit = 3;
    start_guardian(guardian_timings(kLimit));
    ASSERT_TRUE(when(10s, [&] { return stand_in_started(); })) << "the guardian did not start the synchronizer";
    forget_start();

    std::optional<Clock::time_point> request;
    ASSERT_TRUE(when(15s, [&] { return (request = written_at("test-ping.txt")).has_value(); }))
        << "no request at the guardian's first tick";
    const auto note = when(30s, [&] { return !restart_notes(folder).empty(); });
    ASSERT_TRUE(note) << "no restart after the unanswered request";
    EXPECT_GE(seconds(*request, *note), kLimit) << "the answer was not waited for";
    expect_note_of_its_name(restart_notes(folder).front());
    EXPECT_TRUE(when(10s, [&] { return stand_in_started(); })) << "no new synchronizer after the restart";
    // The synchronizer that did not answer was ended before: one runs.
    EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 1; }));

    ASSERT_TRUE(end_guardian_from_outside());
    EXPECT_EQ(guardian->wait_for_exit(10s), 0);
    EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 0; }));
}

// The real QuilmoraAPI with its jobs off: it answers the guardian through its
// ping timer alone. That timer (20 s) starts anew at the end of every tick
// (every 30 s), so an answer may come a whole tick interval and the tick's
// own time after the request: the guardian keeps its own minute's wait.
class GuardianAndQuilmoraApi : public GuardianEndToEnd {
protected:
    static constexpr int kLimit = 60;

    GuardianAndQuilmoraApi() {
        copy_program(QUILMORA_API_PATH, folder);
        testing_support::write_settings(folder, {{"IDEMRPESA", "5"},
                                                 {"IDLOCAL", "1"},
                                                 {"USUARIO", "loja"},
                                                 {"SENHA", "senha"},
                                                 {"URLBASE", "http://127.0.0.1:1/"},
                                                 {"chkPostVenda", "NAO"},
                                                 {"chkGetPromo", "NAO"}});
    }

    // Whether a QuilmoraAPI of the folder runs as its window program: it
    // holds the folder's window lock.
    bool window_program_runs() const {
        platform::FileLock probe;
        return probe.try_acquire((folder / "QuilmoraAPI.window.lock").u8string()) ==
               platform::FileLock::Outcome::HeldElsewhere;
    }

    // A whole round of the ping: a request, the synchronizer's answer, and
    // the guardian taking it the set wait after the request. The wait counts
    // from the request file's own time: the request may have been written
    // while the test was still busy before the round (a second start of
    // QuilmoraAPI takes a while on a loaded machine).
    void expect_a_ping_round() {
        std::optional<Clock::time_point> request;
        ASSERT_TRUE(when(std::chrono::seconds(kLimit + 15),
                         [&] { return (request = written_at("test-ping.txt")).has_value(); }))
            << "no request";
        const auto answer = when(std::chrono::seconds(kLimit), [&] { return answered(); });
        ASSERT_TRUE(answer) << "QuilmoraAPI did not answer";
        const auto look = when(std::chrono::seconds(kLimit + 15), [&] { return !exists("resp-ping.txt"); });
        ASSERT_TRUE(look) << "the guardian did not take the answer";
        EXPECT_GE(seconds(*request, *look), kLimit - 5.0) << "the answer is looked for the set wait after the request";
        EXPECT_TRUE(restart_notes(folder).empty());
    }
};

// A second QuilmoraAPI started by hand beside the guardian's shows the
// running one's window and ends; the guardian goes on with the one it
// started, which goes on answering.
TEST_F(GuardianAndQuilmoraApi, ASecondQuilmoraApiShowsTheRunningOnesWindowAndTheGuardianGoesOn) {
    const Desktop desktop;
    start_guardian(with(desktop.environment(), guardian_timings(kLimit)));
    ASSERT_TRUE(when(20s, [&] { return window_program_runs(); })) << "the guardian did not start QuilmoraAPI";
    EXPECT_FALSE(desktop.shows("API de comunica")) << "QuilmoraAPI starts hidden";

    // Started as a person starts it, on the desktop, outside the guardian.
    std::vector<std::unique_ptr<testing_support::ScopedEnvironment>> on_desktop;
    for (const auto& [name, value] : desktop.environment()) {
        on_desktop.push_back(std::make_unique<testing_support::ScopedEnvironment>(name, value.c_str()));
    }
    const fs::path errors = tmp.path() / "second.txt";
    testing_support::ChildProcess second({synchronizer.u8string()}, testing_support::ChildStream::discarded(),
                                         testing_support::ChildStream::to_file(errors));
    ASSERT_TRUE(second.ended_within(40s)) << "the second QuilmoraAPI did not end";
    EXPECT_EQ(second.wait(), 0) << testing_support::read_file(errors);
    EXPECT_TRUE(when(10s, [&] { return desktop.shows("API de comunica"); })) << "the running one's window";

    expect_a_ping_round();
    EXPECT_EQ(running(synchronizer), 1u);

    ASSERT_TRUE(end_guardian_from_outside());
    EXPECT_EQ(guardian->wait_for_exit(10s), 0);
    EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 0; }));
}

// A QuilmoraAPI ended from outside (by its path: only this test's copy)
// answers no more; the guardian restarts it with a note, and the new one
// answers the request left in the folder.
TEST_F(GuardianAndQuilmoraApi, AQuilmoraApiEndedFromOutsideIsStartedAgain) {
    start_guardian(guardian_timings(kLimit));
    ASSERT_TRUE(when(20s, [&] { return common::EncerraProcesso(synchronizer.u8string()); }))
        << "the guardian did not start QuilmoraAPI";

    const auto note = when(std::chrono::seconds(2 * kLimit + 15), [&] { return !restart_notes(folder).empty(); });
    ASSERT_TRUE(note) << "no restart of the ended QuilmoraAPI";
    expect_note_of_its_name(restart_notes(folder).front());
    EXPECT_TRUE(when(20s, [&] { return window_program_runs(); })) << "no new QuilmoraAPI after the restart";
    EXPECT_TRUE(when(std::chrono::seconds(kLimit), [&] { return answered(); })) << "the new QuilmoraAPI did not answer";
    EXPECT_EQ(restart_notes(folder).size(), 1u);

    ASSERT_TRUE(end_guardian_from_outside());
    EXPECT_EQ(guardian->wait_for_exit(10s), 0);
    EXPECT_TRUE(when(10s, [&] { return running(synchronizer) == 0; }));
}

}  // namespace
}  // namespace quilmora

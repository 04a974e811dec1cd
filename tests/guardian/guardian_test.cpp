#include "guardian/guardian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "guardian/guardian_files.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace quilmora::guardian {
namespace {

namespace fs = std::filesystem;
using testing_support::at;
using testing_support::ManualClock;
using testing_support::read_file;
using testing_support::TempFolder;

// The running programs, held in memory. Records the guardian's calls as a
// line of words ("count start") until the test takes them.
class ProcessTable final : public ProcessControl {
public:
    explicit ProcessTable(std::string expectedProgram) : program_(std::move(expectedProgram)) {}

    int ContaProcessos(const std::string& executableName) override {
        record("count");
        EXPECT_EQ(executableName, kSynchronizerExecutable);
        return static_cast<int>(running.size());
    }
    bool EncerraProcesso(const std::string& executable) override {
        record("end");
        EXPECT_EQ(executable, kSynchronizerExecutable);
        if (on_end) on_end();
        const bool any = !running.empty();
        if (endable) running.clear();
        return any && endable;
    }
    bool start_program(const std::string& path) override {
        record("start");
        EXPECT_EQ(path, program_) << "the synchronizer is started from the guardian's folder";
        running.push_back(path);
        return true;
    }

    std::string take_calls() { return std::exchange(calls_, std::string()); }

    std::vector<std::string> running;
    bool endable = true;                 // false: a copy that does not go when ended
    std::function<void()> on_end;        // runs as the end is asked for

private:
    void record(const std::string& call) { calls_ += (calls_.empty() ? "" : " ") + call; }

    std::string program_;
    std::string calls_;
};

// The window's part: the timers, the event queue and the application's end.
class Window final : public GuardianWindow {
public:
    void enableTimer1() override { ++timer1_enabled; }
    void waitBeforeStart() override { wait_running = true; }
    void processPendingEvents() override {
        events.push_back("events");
        if (pending) pending();
    }
    void terminate() override { events.push_back("terminate"); }

    int timer1_enabled = 0;
    bool wait_running = false;
    std::vector<std::string> events;
    std::function<void()> pending;  // what the window's queue holds when it is handled
};

int restart_notes(const fs::path& folder) {
    return static_cast<int>(std::count_if(fs::directory_iterator(folder), fs::directory_iterator(), [](const auto& e) {
        return e.path().filename().string().rfind("Restart_em_", 0) == 0;
    }));
}

// Moves the clock forward to the time of day "HH:MM:SS", past midnight when
// that time is earlier than the clock's.
void move_to(ManualClock& clock, const std::string& time) {
    const int target = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 + std::stoi(time.substr(6, 2));
    int delta = target - clock.now().time.seconds_of_day();
    if (delta < 0) delta += 86400;
    clock.advance(delta);
}

// A guardian in a fresh folder, with its program start already run.
struct Rig {
    explicit Rig(common::DateTime start, int runningCopies = 0, PingTimings timings = {})
        : clock(start), processes(folder.with_separator() + kSynchronizerExecutable),
          guardian(clock, processes, window, folder.with_separator(), timings) {
        processes.running.assign(static_cast<std::size_t>(runningCopies), "elsewhere/" + kSynchronizerExecutable);
        guardian.ChamarOutrosEXE();
    }

    void end_wait() {
        ASSERT_TRUE(window.wait_running) << "no start wait was asked for";
        window.wait_running = false;
        guardian.startWaitEnded();
    }
    // The synchronizer's side: it takes the request and leaves an empty answer.
    void synchronizer_answers() {
        fs::remove(folder.path() / kPingRequestFile);
        testing_support::write_file(folder.path() / kPingAnswerFile, "");
    }

    TempFolder folder;
    ManualClock clock;
    ProcessTable processes;
    Window window;
    Guardian guardian;
};

enum class Event { Tick, WaitEnds, SynchronizerAnswers, RestartButton };

struct Row {
    const char* at;       // the clock moves forward to this time of day
    Event event;
    PingStep step;        // after the event
    bool request;         // test-ping.txt in the folder
    bool answer;          // resp-ping.txt in the folder
    int notes;            // restart notes in the folder
    int running;          // copies of the synchronizer running
    const char* calls;    // the process calls the event made
};

struct Scenario {
    const char* name;
    common::DateTime start;
    int running_at_start;
    bool endable;
    std::vector<Row> rows;
    std::int64_t ping_seconds = kPingSeconds;  // the wait a test build may shorten
};

constexpr bool T = true;
constexpr bool F = false;
using S = PingStep;
using E = Event;

const Scenario kScenarios[] = {
    {"AnsweredThenSilent", at(2021, 3, 5, 10, 0, 0), 0, true, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 1, "count start"},
        {"10:00:11", E::Tick, S::Waiting, T, F, 0, 1, ""},  // the first tick sends the request
        {"10:00:21", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:00:25", E::SynchronizerAnswers, S::Waiting, F, T, 0, 1, ""},
        {"10:01:11", E::Tick, S::Waiting, F, T, 0, 1, ""},  // 60 s after the request: not yet
        {"10:01:21", E::Tick, S::Ready, F, F, 0, 1, ""},    // answer found and deleted
        {"10:02:21", E::Tick, S::Ready, F, F, 0, 1, ""},    // 60 s after the look: not yet
        {"10:02:31", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:03:31", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:03:41", E::Tick, S::Ready, T, F, 1, 0, "end"},  // no answer: note, end, start pending
        {"10:03:51", E::Tick, S::Ready, T, F, 1, 0, ""},     // no step while the start waits
        {"10:03:52", E::WaitEnds, S::Ready, T, F, 1, 1, "count start"},
        {"10:04:41", E::Tick, S::Ready, T, F, 1, 1, ""},
        {"10:04:51", E::Tick, S::Waiting, T, F, 1, 1, ""},  // next request a minute after the restart
    }},
    {"RhythmAcrossMidnight", at(2021, 12, 31, 23, 59, 19), 0, true, {
        {"23:59:20", E::WaitEnds, S::Ready, F, F, 0, 1, "count start"},
        {"23:59:30", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"23:59:45", E::SynchronizerAnswers, S::Waiting, F, T, 0, 1, ""},
        {"00:00:30", E::Tick, S::Waiting, F, T, 0, 1, ""},
        {"00:00:40", E::Tick, S::Ready, F, F, 0, 1, ""},
        {"00:01:40", E::Tick, S::Ready, F, F, 0, 1, ""},
        {"00:01:50", E::Tick, S::Waiting, T, F, 0, 1, ""},
    }},
    {"StartInTheFirstMinuteAfterMidnight", at(2021, 3, 6, 0, 0, 4), 0, true, {
        {"00:00:05", E::WaitEnds, S::Ready, F, F, 0, 1, "count start"},
        {"00:00:15", E::Tick, S::Ready, F, F, 0, 1, ""},
        {"00:01:00", E::Tick, S::Ready, F, F, 0, 1, ""},  // the clock reads 60: not past it
        {"00:01:01", E::Tick, S::Waiting, T, F, 0, 1, ""},
    }},
    {"ACopyAlreadyRunningIsSupervised", at(2021, 3, 5, 10, 0, 0), 1, true, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 1, "count"},
        {"10:00:11", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:01:21", E::Tick, S::Ready, T, F, 1, 0, "end"},
        {"10:01:22", E::WaitEnds, S::Ready, T, F, 1, 1, "count start"},
    }},
    {"RestartEndsTwoCopiesAndStartsOne", at(2021, 3, 5, 10, 0, 0), 2, true, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 2, "count"},
        {"10:00:30", E::RestartButton, S::Ready, F, F, 1, 0, "end"},
        {"10:00:31", E::WaitEnds, S::Ready, F, F, 1, 1, "count start"},
    }},
    {"ACopyThatDoesNotGoIsNotJoinedByAnother", at(2021, 3, 5, 10, 0, 0), 1, false, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 1, "count"},
        {"10:00:11", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:01:21", E::Tick, S::Ready, T, F, 1, 1, "end"},
        {"10:01:22", E::WaitEnds, S::Ready, T, F, 1, 1, "count"},
        {"10:02:22", E::Tick, S::Waiting, T, F, 1, 1, ""},
        {"10:03:32", E::Tick, S::Ready, T, F, 2, 1, "end"},  // tried again at the ping's rhythm
    }},
    {"RestartButtonWhileWaiting", at(2021, 3, 5, 10, 0, 0), 0, true, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 1, "count start"},
        {"10:00:11", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:01:20", E::RestartButton, S::Waiting, T, F, 1, 0, "end"},
        {"10:01:21", E::Tick, S::Waiting, T, F, 1, 0, ""},  // the look waits for the start: no second restart
        {"10:01:21", E::WaitEnds, S::Ready, T, F, 1, 1, "count start"},
        {"10:01:31", E::Tick, S::Waiting, T, F, 1, 1, ""},  // the last request is 80 s old: a new one goes out
    }},
    // The same rhythm with the wait a test build sets through
    // QUILMORA_TEST_GUARDIAN_LIMIT_S: 5 s instead of a minute.
    {"AShorterWaitKeepsTheRhythm", at(2021, 3, 5, 10, 0, 0), 0, true, {
        {"10:00:01", E::WaitEnds, S::Ready, F, F, 0, 1, "count start"},
        {"10:00:02", E::Tick, S::Waiting, T, F, 0, 1, ""},
        {"10:00:07", E::Tick, S::Waiting, T, F, 0, 1, ""},   // 5 s after the request: not yet
        {"10:00:08", E::Tick, S::Ready, T, F, 1, 0, "end"},  // no answer: note, end, start pending
        {"10:00:09", E::WaitEnds, S::Ready, T, F, 1, 1, "count start"},
        {"10:00:13", E::Tick, S::Ready, T, F, 1, 1, ""},     // 5 s after the look: not yet
        {"10:00:14", E::Tick, S::Waiting, T, F, 1, 1, ""},
        {"10:00:15", E::SynchronizerAnswers, S::Waiting, F, T, 1, 1, ""},
        {"10:00:19", E::Tick, S::Waiting, F, T, 1, 1, ""},
        {"10:00:20", E::Tick, S::Ready, F, F, 1, 1, ""},     // answer found: no second restart
    }, 5},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

class PingTable : public testing::TestWithParam<Scenario> {};

TEST_P(PingTable, StepByStep) {
    const Scenario& scenario = GetParam();
    Rig rig(scenario.start, scenario.running_at_start, PingTimings{kTimer1Milliseconds, scenario.ping_seconds});
    rig.processes.endable = scenario.endable;
    EXPECT_EQ(rig.guardian.ping_step(), PingStep::Idle);
    EXPECT_EQ(rig.processes.take_calls(), "") << "nothing is started before the wait ends";
    bool armed = false;
    for (const Row& row : scenario.rows) {
        SCOPED_TRACE(std::string("at ") + row.at);
        move_to(rig.clock, row.at);
        switch (row.event) {
            case Event::Tick: rig.guardian.Timer1Timer(); break;
            case Event::WaitEnds: rig.end_wait(); armed = true; break;
            case Event::SynchronizerAnswers: rig.synchronizer_answers(); break;
            case Event::RestartButton: rig.guardian.btnReiniciarSincClick(); break;
        }
        EXPECT_EQ(rig.guardian.ping_step(), row.step);
        EXPECT_EQ(fs::exists(rig.folder.path() / kPingRequestFile), row.request);
        EXPECT_EQ(fs::exists(rig.folder.path() / kPingAnswerFile), row.answer);
        EXPECT_EQ(restart_notes(rig.folder.path()), row.notes);
        EXPECT_EQ(static_cast<int>(rig.processes.running.size()), row.running);
        EXPECT_EQ(rig.processes.take_calls(), row.calls);
        EXPECT_EQ(rig.window.timer1_enabled, armed ? 1 : 0) << "Timer1 is switched on once, by the first start";
    }
}

INSTANTIATE_TEST_SUITE_P(Guardian, PingTable, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& p) { return std::string(p.param.name); });

// The program's timings: the real ones unless a test build is given others.
TEST(GuardianTimings, TheRealOnesUnlessATestBuildIsGivenOthers) {
    const PingTimings real = ping_timings();
    EXPECT_EQ(real.timer1_milliseconds, 10000);
    EXPECT_EQ(real.ping_seconds, 60);

    testing_support::ScopedEnvironment tick("QUILMORA_TEST_GUARDIAN_TICK_MS", "250");
    testing_support::ScopedEnvironment limit("QUILMORA_TEST_GUARDIAN_LIMIT_S", "4");
    const PingTimings shortened = ping_timings();
    EXPECT_EQ(shortened.timer1_milliseconds, 250);
    EXPECT_EQ(shortened.ping_seconds, 4);
}

TEST(GuardianFiles, RequestAndRestartNoteAreOneLineEndingInCrLf) {
    Rig rig(at(2020, 12, 1, 9, 4, 0));
    rig.end_wait();
    rig.clock.set(at(2020, 12, 1, 9, 4, 10));
    rig.guardian.Timer1Timer();
    EXPECT_EQ(read_file(rig.folder.path() / "test-ping.txt"), "teste de sincronizador... \r\n");

    rig.clock.set(at(2020, 12, 1, 9, 5, 7));
    bool noteBeforeEnd = false;
    const fs::path note = rig.folder.path() / "Restart_em_01122020_090507.txt";
    rig.processes.on_end = [&] { noteBeforeEnd = fs::exists(note); };
    rig.guardian.btnReiniciarSincClick();
    EXPECT_TRUE(noteBeforeEnd) << "the note is written before the synchronizer is ended";
    EXPECT_EQ(read_file(note), "Restart em 01/12/2020 - 09:05:07\r\n");

    // A second restart in the same second replaces the note.
    rig.guardian.btnReiniciarSincClick();
    EXPECT_EQ(restart_notes(rig.folder.path()), 1);
    EXPECT_EQ(read_file(note), "Restart em 01/12/2020 - 09:05:07\r\n");
}

TEST(GuardianFiles, AnUnwritableRequestIsTriedAgainAMinuteLater) {
    Rig rig(at(2021, 3, 5, 10, 0, 0));
    rig.end_wait();
    fs::create_directory(rig.folder.path() / kPingRequestFile);  // a folder where the file should go

    move_to(rig.clock, "10:00:11");
    EXPECT_THROW(rig.guardian.Timer1Timer(), GuardianError);
    EXPECT_EQ(rig.guardian.ping_step(), PingStep::Ready);
    move_to(rig.clock, "10:01:11");
    EXPECT_NO_THROW(rig.guardian.Timer1Timer());
    move_to(rig.clock, "10:01:12");
    EXPECT_THROW(rig.guardian.Timer1Timer(), GuardianError);
}

TEST(GuardianFiles, AnUnwritableNoteStopsTheRestartBeforeAnythingIsEnded) {
    Rig rig(at(2021, 3, 5, 10, 0, 0));
    rig.end_wait();
    move_to(rig.clock, "10:00:11");
    rig.guardian.Timer1Timer();
    rig.processes.take_calls();

    move_to(rig.clock, "10:01:21");
    fs::create_directory(rig.folder.path() / restart_note_name(rig.clock.now()));
    EXPECT_THROW(rig.guardian.Timer1Timer(), GuardianError);
    EXPECT_EQ(rig.processes.take_calls(), "");
    EXPECT_EQ(rig.processes.running.size(), 1u);
    EXPECT_EQ(rig.guardian.ping_step(), PingStep::Waiting);
    EXPECT_FALSE(rig.window.wait_running);
}

struct StopPath {
    const char* name;
    std::function<void(Guardian&)> stop;
    std::vector<std::string> window_events;
};

void PrintTo(const StopPath& path, std::ostream* out) { *out << path.name; }

class Stopping : public testing::TestWithParam<StopPath> {};

// Every way the guardian ends takes the synchronizer with it, and nothing still
// queued in the window (a tick, a start wait) starts it again.
TEST_P(Stopping, EndsTheSynchronizerForGood) {
    Rig rig(at(2021, 3, 5, 10, 0, 0));
    rig.end_wait();
    move_to(rig.clock, "10:00:30");
    rig.guardian.btnReiniciarSincClick();  // a start wait is pending when the guardian stops
    rig.processes.running.push_back("elsewhere/" + kSynchronizerExecutable);
    rig.processes.take_calls();
    rig.window.pending = [&] {
        rig.guardian.startWaitEnded();
        rig.clock.advance(600);
        rig.guardian.Timer1Timer();
        rig.guardian.btnReiniciarSincClick();
    };

    GetParam().stop(rig.guardian);
    if (GetParam().window_events.empty()) rig.window.pending();

    EXPECT_EQ(rig.processes.take_calls(), "end");
    EXPECT_TRUE(rig.processes.running.empty());
    EXPECT_EQ(rig.window.events, GetParam().window_events);
    EXPECT_FALSE(fs::exists(rig.folder.path() / kPingRequestFile));
    EXPECT_EQ(restart_notes(rig.folder.path()), 1);

    rig.guardian.FormDestroy();  // the window going away ends it once more
    EXPECT_EQ(rig.processes.take_calls(), "end");
}

INSTANTIATE_TEST_SUITE_P(
    Guardian, Stopping,
    testing::Values(StopPath{"sairClick", [](Guardian& g) { g.sairClick(); }, {"events", "terminate"}},
                    StopPath{"btnEncerraSincClick", [](Guardian& g) { g.btnEncerraSincClick(); }, {"events", "terminate"}},
                    StopPath{"FormDestroy", [](Guardian& g) { g.FormDestroy(); }, {}}),
    [](const testing::TestParamInfo<StopPath>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quilmora::guardian

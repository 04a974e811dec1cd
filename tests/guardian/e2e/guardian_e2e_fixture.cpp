/*
 * Lets the end-to-end tests run copied programs in a temporary folder and watch them through
 * files, running processes and exit statuses. The fixture copies the guardian in, start_guardian()
 * launches it through SupervisedStart, which has one form for Linux and one for Windows, and a
 * test then polls with when(). Moments from when() and written_at() are on the same steady clock,
 * so seconds() can subtract them.
 */
#include "tests/guardian/e2e/guardian_e2e_fixture.h"

#include <algorithm>
#include <thread>

#include "common/platform/platform.h"
#include "tests/support/own_processes.h"

#ifdef _WIN32
#include "tests/support/desktop.h"
#include "tests/support/scoped_environment.h"
#else
#include <signal.h>
#endif

namespace quilmora {

namespace fs = std::filesystem;

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// The condition is looked at before the deadline, so even a zero limit gets one look. The moment
// returned is that of the successful look, which may trail the event by about the 100 ms pause.
std::optional<Clock::time_point> when(std::chrono::seconds limit, const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Clock::now();
}

Environment guardian_timings(int limit) {
    return {{"QUILMORA_TEST_GUARDIAN_TICK_MS", "1000"}, {"QUILMORA_TEST_GUARDIAN_LIMIT_S", std::to_string(limit)}};
}

// A map's insert leaves existing keys alone, so `first` wins: {A=1} with {A=2, B=3} gives {A=1,
// B=3}.
Environment with(Environment first, const Environment& second) {
    first.insert(second.begin(), second.end());
    return first;
}

std::vector<fs::path> restart_notes(const fs::path& folder) {
    std::vector<fs::path> notes;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (entry.path().filename().u8string().rfind("Restart_em_", 0) == 0) notes.push_back(entry.path());
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Restart_em_05032024_142530.txt must hold "Restart em 05/03/2024 - 14:25:30" and a CRLF. The
// length is asserted first (11 + 8 + 1 + 6 + 4 = 30), because the fixed offsets mean nothing in a
// name of another length.
void expect_note_of_its_name(const fs::path& note) {
    const std::string name = note.filename().u8string();  // Restart_em_DDMMAAAA_HHMMSS.txt
    ASSERT_EQ(name.size(), 30u) << name;
    EXPECT_EQ(testing_support::read_file(note),
              "Restart em " + name.substr(11, 2) + "/" + name.substr(13, 2) + "/" + name.substr(15, 4) + " - " +
                  name.substr(20, 2) + ":" + name.substr(22, 2) + ":" + name.substr(24, 2) + "\r\n");
}

void copy_program(const fs::path& program, const fs::path& folder) {
    // Throws when the folder already holds a program of that name.
    fs::copy_file(program, folder / program.filename());
#ifdef _WIN32
    for (const auto& entry : fs::directory_iterator(program.parent_path())) {
        const bool dll = entry.path().extension() == ".dll";
        if (dll || entry.is_directory()) {
            // Existing files are skipped, so a second program can be copied into the same folder
            // although both bring the same DLLs.
            fs::copy(entry.path(), folder / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::skip_existing);
        }
    }
#endif
}

#ifndef _WIN32

SupervisedStart::SupervisedStart(const fs::path& program, const Environment& environment, const fs::path& error_file)
    : program_(program, environment, error_file) {}

SupervisedStart::~SupervisedStart() = default;

std::optional<int> SupervisedStart::wait_for_exit(std::chrono::milliseconds timeout) {
    return program_.wait_for_exit(timeout);
}

#else

// The child inherits this process's environment, set for the moment of its
// start.
SupervisedStart::SupervisedStart(const fs::path& program, const Environment& environment, const fs::path& error_file) {
    // Holds the settings until the constructor ends; objects local to the loop body would be gone
    // before the child starts.
    std::vector<std::unique_ptr<testing_support::ScopedEnvironment>> set;
    for (const auto& [name, value] : environment) {
        set.push_back(std::make_unique<testing_support::ScopedEnvironment>(name, value.c_str()));
    }
    child_ = std::make_unique<testing_support::ChildProcess>(
        std::vector<std::string>{program.u8string()}, testing_support::ChildStream::discarded(),
        error_file.empty() ? testing_support::ChildStream::discarded() : testing_support::ChildStream::to_file(error_file));
}

SupervisedStart::~SupervisedStart() = default;

std::optional<int> SupervisedStart::wait_for_exit(std::chrono::milliseconds timeout) {
    // wait() is reached only after the child has ended, so it does not outlast the timeout. The
    // status is kept, and later calls return it without waiting again.
    if (!status_ && child_->ended_within(timeout)) status_ = child_->wait();
    return status_;
}

#endif

// The paths build on one another in the order the header declares the members: tmp, folder, then
// the two programs. Only the guardian is copied here; a derived fixture puts the synchronizer in
// place before the guardian starts.
GuardianEndToEnd::GuardianEndToEnd()
    : folder(tmp.path() / fs::u8path("Loja Sincronização")),
      guardian_program(folder / (std::string("GuardianQuilmora") + platform::kExecutableSuffix)),
      synchronizer(folder / (std::string("QuilmoraAPI") + platform::kExecutableSuffix)) {
    fs::create_directories(folder);
    copy_program(QUILMORA_GUARDIAN_PATH, folder);
}

// Skipping in SetUp keeps the test body from running, so no guardian starts where it could see
// processes of others.
void GuardianEndToEnd::SetUp() {
#ifdef _WIN32
    if (!testing_support::processes_of_its_own()) GTEST_SKIP() << testing_support::kNoProcessesOfItsOwn;
#else
    if (!testing_support::pid_namespaces_available()) GTEST_SKIP() << testing_support::kNoPidNamespace;
#endif
}

void GuardianEndToEnd::start_guardian(Environment environment) {
#ifndef _WIN32
    // emplace does not replace a value already there, so a platform the test names is kept.
    environment.emplace("QT_QPA_PLATFORM", "offscreen");
#endif
    // The new guardian starts before the old object is released, so a test that starts several in
    // turn resets `guardian` first.
    guardian = std::make_unique<SupervisedStart>(guardian_program, environment);
}

// Only asks for the end; the caller waits for the exit itself.
bool GuardianEndToEnd::end_guardian_from_outside() {
    if (!guardian) return false;
#ifdef _WIN32
    return testing_support::end_session_of(guardian_program);
#else
    return guardian->signal(SIGTERM);
#endif
}

// The error code form is used because the file may come and go between looks.
std::optional<Clock::time_point> GuardianEndToEnd::written_at(const char* name) const {
    std::error_code error;
    const auto written = fs::last_write_time(folder / name, error);
    if (error) return std::nullopt;
    // File times and the steady clock have different starting points, so the age is carried over
    // instead: a file written 3 s ago gives Clock::now() minus 3 s.
    const auto age = fs::file_time_type::clock::now() - written;
    return Clock::now() - std::chrono::duration_cast<Clock::duration>(age);
}

std::size_t GuardianEndToEnd::running(const fs::path& program) {
    const std::vector<std::string> executables = platform::running_executables();
    return static_cast<std::size_t>(std::count_if(executables.begin(), executables.end(), [&](const std::string& exe) {
        std::error_code ec;
        // Compares the files themselves, not the spelling of their paths. An executable that
        // cannot be examined gives false and is not counted.
        return fs::equivalent(fs::u8path(exe), program, ec);
    }));
}

}  // namespace quilmora

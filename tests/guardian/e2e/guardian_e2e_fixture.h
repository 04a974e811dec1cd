#pragma once
// GuardianQuilmora as a store runs it, from a program folder whose name holds
// a blank and an accented letter, where it sees only this test's processes:
// on Linux each guardian in a PID namespace of its own (NamespacedProgram),
// under Wine the test program in a Wine prefix of its own, with the display
// of its own Wine session (cmake/wine-own-session.sh), where the guardian is
// its child and draws with Qt's windows platform. On Linux it runs on Qt's
// offscreen platform unless a test gives it a desktop.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include "tests/support/pid_namespace.h"
#endif

namespace quilmora {

using Clock = std::chrono::steady_clock;
using Environment = std::map<std::string, std::string>;

// Seconds from `from` to `to`.
double seconds(Clock::time_point from, Clock::time_point to);

// The moment `condition` first held, looked at every tenth of a second; none
// when it did not hold within `limit`.
std::optional<Clock::time_point> when(std::chrono::seconds limit, const std::function<bool()>& condition);

// The guardian's timings in a run that shortens them: a tick of a second, and
// `limit` seconds' wait for the answer and between two requests.
Environment guardian_timings(int limit);

// `first` with the variables of `second` added.
Environment with(Environment first, const Environment& second);

// The restart notes "Restart_em_…" in `folder`, oldest first.
std::vector<std::filesystem::path> restart_notes(const std::filesystem::path& folder);

// Checks a restart note's text against the moment its name gives.
void expect_note_of_its_name(const std::filesystem::path& note);

// A program of the build copied into `folder`; on Windows with the DLLs and
// plugin folders beside it, which a window program loads from its own folder.
void copy_program(const std::filesystem::path& program, const std::filesystem::path& folder);

// A program started where it sees only this test's processes: on Linux in a
// PID namespace of its own, under Wine as a child in the test's own Wine
// prefix. Its environment is this process's and `environment`; its standard
// error goes to `error_file` when one is given. Whatever of it still runs is
// ended when the object goes.
class SupervisedStart {
public:
    SupervisedStart(const std::filesystem::path& program, const Environment& environment,
                    const std::filesystem::path& error_file = {});
    ~SupervisedStart();
    SupervisedStart(const SupervisedStart&) = delete;
    SupervisedStart& operator=(const SupervisedStart&) = delete;

    // The exit status, once the program has ended within `timeout`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

#ifndef _WIN32
    // Sends `sig` to the program; false when it does not run.
    bool signal(int sig) const { return program_.signal(sig); }

private:
    testing_support::NamespacedProgram program_;
#else

private:
    std::unique_ptr<testing_support::ChildProcess> child_;
    std::optional<int> status_;
#endif
};

class GuardianEndToEnd : public ::testing::Test {
protected:
    GuardianEndToEnd();
    void SetUp() override;

    // The guardian's start, as a double click on it in the folder would, with
    // `environment` added to this process's; on Linux on the offscreen
    // platform unless `environment` names another.
    void start_guardian(Environment environment = {});
    // Ends the guardian as the system does, from outside: SIGTERM on Linux,
    // the end of the session under Wine. False when it could not be asked.
    bool end_guardian_from_outside();
    // The running processes of `program` (only this test's copy runs from its
    // folder).
    static std::size_t running(const std::filesystem::path& program);
    bool exists(const char* name) const { return std::filesystem::exists(folder / name); }
    // When the folder's file `name` was last written, on the tests' clock (to
    // the file system's resolution, a second under Wine); nothing while it is
    // not there. A file may be older than the first look for it.
    std::optional<Clock::time_point> written_at(const char* name) const;
    // The synchronizer has taken the request and left its answer.
    bool answered() const { return !exists("test-ping.txt") && exists("resp-ping.txt"); }

    testing_support::TempFolder tmp;
    const std::filesystem::path folder;
    const std::filesystem::path guardian_program;  // "<folder>/GuardianQuilmora" (".exe" on Windows)
    const std::filesystem::path synchronizer;      // "<folder>/QuilmoraAPI" (".exe" on Windows)
    std::unique_ptr<SupervisedStart> guardian;
};

}  // namespace quilmora

#pragma once
// The guardian counts and ends the synchronizer by its executable's name,
// machine-wide. Tests that let it do so run it in a PID namespace of their
// own, with a /proc of its own: there it sees, counts and ends only the
// processes of the test, never a QuilmoraAPI that another test or person on
// the machine runs, and everything in it ends with the test. Making such a
// namespace needs root (unshare --pid, util-linux).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace quilmora::testing_support {

// Whether this machine lets the tests make PID namespaces (tried once).
bool pid_namespaces_available();

// Whether this process is the first of a PID namespace of its own, as the
// test programs built with pid_namespace_main.cpp are where they can be.
bool in_own_pid_namespace();

// Runs this test program again, with the same arguments, as the first
// process of a PID namespace of its own; returns only when it cannot.
void run_again_in_own_pid_namespace(int argc, char** argv);

// The reason a test gives when it skips itself for want of a namespace.
inline constexpr char kNoPidNamespace[] =
    "no PID namespace of its own (needs root and unshare): the guardian would end every QuilmoraAPI on the machine";

// The ids (as this process sees them) of the running processes whose
// executable is exactly `executable`; a process ended but not yet reaped is
// not running.
std::vector<pid_t> running_copies(const std::filesystem::path& executable);

// A program started in a PID namespace of its own, whose first process only
// reaps what ends in it (as the system's init does) and, once the program has
// ended, records its exit status and keeps the namespace until this object
// goes away. Everything still running in it is then killed. The namespace
// also goes, with all in it, when the test process dies.
class NamespacedProgram {
public:
    // Starts `program` without arguments, its environment this process's
    // plus `environment`; its standard error goes to `error_file` when one is
    // given.
    NamespacedProgram(const std::filesystem::path& program, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& error_file = {});
    ~NamespacedProgram();
    NamespacedProgram(const NamespacedProgram&) = delete;
    NamespacedProgram& operator=(const NamespacedProgram&) = delete;

    // The program's exit status (128 + the signal when a signal ended it),
    // once it has ended within `timeout`.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout) const;

    // Sends `sig` to the program started, and to no other process of its
    // namespace (a copy of the same executable among them: a program that
    // starts another through a child of its own runs two copies of its image
    // for a moment); false when it has not started yet or has ended.
    bool signal(int sig) const;

private:
    TempFolder status_folder_;
    pid_t unshare_ = -1;
};

}  // namespace quilmora::testing_support

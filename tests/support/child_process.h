#pragma once
// A program a test starts as its own child, reads the output of and ends:
// what the test service, the quilmora-sync runner and the process tests
// start their programs with. child_process_posix.cpp and
// child_process_windows.cpp implement it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quilmora::testing_support {

// Where a child's standard output or standard error goes.
struct ChildStream {
    enum class Kind { Inherited, Discarded, Captured, File };
    Kind kind = Kind::Inherited;
    std::filesystem::path file;  // Kind::File: created, or emptied when it is there

    static ChildStream inherited() { return {}; }
    static ChildStream discarded() { return {Kind::Discarded, {}}; }
    // Read by the test through ChildProcess::read_line or read_to_end.
    static ChildStream captured() { return {Kind::Captured, {}}; }
    static ChildStream to_file(const std::filesystem::path& file) { return {Kind::File, file}; }
};

class ChildProcess {
public:
    // Starts `arguments[0]`, a path that is run as it is (never looked up on
    // the search path, never read by a shell), with the rest as its
    // arguments. On Windows it runs in a process group of its own, so that a
    // stop request reaches it alone; on POSIX it is killed when this program
    // ends, however it ends (a crash included). Throws std::runtime_error when
    // it cannot be started.
    ChildProcess(const std::vector<std::string>& arguments, const ChildStream& output = {},
                 const ChildStream& errors = {});
    // Kills the child when it still runs, and waits for it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line of the captured standard output, without its line end;
    // "" when no whole line comes within `limit`.
    std::string read_line(std::chrono::milliseconds limit);
    // What is left of the captured standard output and standard error, read
    // together to their ends (so that a full pipe never holds the child up).
    std::pair<std::string, std::string> read_to_end();

    // Waits for the child's end: its exit status (POSIX: 128 + the signal
    // that ended it); -1 when it was already waited for.
    int wait();
    // Waits at most `limit` for the child to end, without reaping it: an
    // ended child is still there to be waited for. True when it has ended.
    bool ended_within(std::chrono::milliseconds limit) const;
    bool running() const { return !ended_within(std::chrono::milliseconds(0)); }

    // Asks the child to end in order, as the system does: SIGTERM on POSIX,
    // Ctrl+C to its process group on Windows.
    void request_stop();
    // Ends the child at once (SIGKILL; TerminateProcess with exit status 1),
    // without waiting for it.
    void kill();

private:
    struct Process;
    std::unique_ptr<Process> process_;
};

// Whether this process has an ended or running child that it has not waited
// for. POSIX only: on Windows nothing has to be waited for, and it says false.
bool has_children_to_reap();

// The first whole line of `pending`, taken out of it with its line break;
// none while no line break has come. Both sources read the child's output
// into such a buffer.
std::optional<std::string> take_line(std::string& pending);

}  // namespace quilmora::testing_support

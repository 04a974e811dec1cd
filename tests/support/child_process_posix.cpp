#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/posix_exec.h"

extern char** environ;

namespace quilmora::testing_support {

struct ChildProcess::Process {
    pid_t pid = -1;
    int output = -1;  // the read ends of the captured streams, or -1
    int errors = -1;
    std::string pending;  // output read past the last line handed out
};

namespace {

// Adds to `actions` what makes the child's descriptor `target` go where
// `stream` says; a captured stream gets a pipe whose read end goes to
// `read_end`.
void direct(const ChildStream& stream, int target, posix_spawn_file_actions_t& actions, int& read_end,
            std::vector<int>& close_after_start) {
    switch (stream.kind) {
    case ChildStream::Kind::Inherited:
        return;
    case ChildStream::Kind::Discarded:
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
        return;
    case ChildStream::Kind::File:
        posix_spawn_file_actions_addopen(&actions, target, stream.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        return;
    case ChildStream::Kind::Captured: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_adddup2(&actions, ends[1], target);
        read_end = ends[0];
        close_after_start.push_back(ends[1]);
        return;
    }
    }
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildStream& output,
                           const ChildStream& errors)
    : process_(std::make_unique<Process>()) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> write_ends;
    direct(output, STDOUT_FILENO, actions, process_->output, write_ends);
    direct(errors, STDERR_FILENO, actions, process_->errors, write_ends);
    std::vector<char*> argv = argv_of(arguments);
    const int failed = posix_spawn(&process_->pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : write_ends) close(fd);
    if (failed != 0) {
        close_fd(process_->output);
        close_fd(process_->errors);
        process_->pid = -1;
        throw std::runtime_error("cannot start " + arguments.front());
    }
}

ChildProcess::~ChildProcess() {
    kill();
    wait();
    close_fd(process_->output);
    close_fd(process_->errors);
}

std::string ChildProcess::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string& pending = process_->pending;
    for (;;) {
        if (std::optional<std::string> line = take_line(pending)) return *line;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (process_->output < 0 || left.count() <= 0) return {};
        pollfd ready{process_->output, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(process_->output, buffer, sizeof buffer);
        if (n <= 0) return {};
        pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::pair<std::string, std::string> ChildProcess::read_to_end() {
    std::pair<std::string, std::string> texts{std::move(process_->pending), {}};
    process_->pending.clear();
    int* fds[2] = {&process_->output, &process_->errors};
    std::string* into[2] = {&texts.first, &texts.second};
    for (;;) {
        pollfd ready[2] = {{*fds[0], POLLIN, 0}, {*fds[1], POLLIN, 0}};
        if (*fds[0] < 0 && *fds[1] < 0) return texts;
        if (poll(ready, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0 || ready[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(*fds[i], buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close_fd(*fds[i]);
            }
        }
    }
}

int ChildProcess::wait() {
    if (process_->pid < 0) return -1;
    const int status = wait_exit_status(process_->pid);
    process_->pid = -1;
    return status;
}

bool ChildProcess::ended_within(std::chrono::milliseconds limit) const {
    if (process_->pid < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // WNOWAIT leaves an ended child a zombie, still to be waited for.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(process_->pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
        if (info.si_pid != 0) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::request_stop() {
    if (process_->pid > 0) ::kill(process_->pid, SIGTERM);
}

void ChildProcess::kill() {
    if (process_->pid > 0) ::kill(process_->pid, SIGKILL);
}

bool has_children_to_reap() {
    // Asks without reaping: WNOWAIT leaves an ended child as it is.
    siginfo_t info{};
    return !(waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD);
}

}  // namespace quilmora::testing_support

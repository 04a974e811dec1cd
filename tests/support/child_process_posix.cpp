#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/posix_exec.h"

namespace quilmora::testing_support {

struct ChildProcess::Process {
    pid_t pid = -1;
    int output = -1;  // the read ends of the captured streams, or -1
    int errors = -1;
    std::string pending;  // output read past the last line handed out
};

namespace {

// Where the child's descriptor `target` goes, set up between fork and exec.
struct Redirection {
    int target;
    ChildStream::Kind kind;
    std::string file;  // Kind::File
    int pipe_end = -1;  // Kind::Captured: the write end
};

// The redirection of `stream` for the child's descriptor `target`; a
// captured stream gets a pipe whose read end goes to `read_end`.
Redirection redirection(const ChildStream& stream, int target, int& read_end) {
    Redirection r{target, stream.kind, stream.file.string()};
    if (stream.kind == ChildStream::Kind::Captured) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        read_end = ends[0];
        r.pipe_end = ends[1];
    }
    return r;
}

// In the child, between fork and exec: only calls a forked child of a
// program with threads may make.
bool apply(const Redirection& r) {
    int fd = -1;
    switch (r.kind) {
    case ChildStream::Kind::Inherited: return true;
    case ChildStream::Kind::Discarded: fd = open("/dev/null", O_WRONLY); break;
    case ChildStream::Kind::File: fd = open(r.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); break;
    case ChildStream::Kind::Captured: fd = r.pipe_end; break;
    }
    return fd >= 0 && dup2(fd, r.target) >= 0;
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildStream& output,
                           const ChildStream& errors)
    : process_(std::make_unique<Process>()) {
    const Redirection redirections[] = {redirection(output, STDOUT_FILENO, process_->output),
                                        redirection(errors, STDERR_FILENO, process_->errors)};
    std::vector<char*> argv = argv_of(arguments);
    // The child reports a failed start through this pipe; a successful exec
    // closes it (close-on-exec) and nothing comes.
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    process_->pid = fork();
    if (process_->pid == 0) {
        // The child ends with this program, however this program ends: a test
        // that crashed must leave no service or synchronizer behind, holding
        // the output that ctest waits on.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == parent && apply(redirections[0]) && apply(redirections[1])) {
            execv(argv[0], argv.data());
        }
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    for (const Redirection& r : redirections) {
        if (r.pipe_end >= 0) close(r.pipe_end);
    }
    int error = 0;
    ssize_t n = 0;
    while (process_->pid > 0 && (n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (process_->pid < 0 || n != 0) {
        if (process_->pid > 0) wait_exit_status(process_->pid);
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

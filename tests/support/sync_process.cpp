#include "tests/support/sync_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "tests/support/child_process.h"

extern char** environ;

namespace testing_support {
namespace {

std::vector<std::string> command_line(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> args{QUILMORA_SYNC_PATH, "--folder", folder.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

// Starts the program with its standard output on `out_fd` (or /dev/null) and
// its standard error on `err_fd` (or the test's).
pid_t spawn(const std::vector<std::string>& args, int out_fd, int err_fd = -1) {
    std::vector<char*> argv = argv_of(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (err_fd >= 0) posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

SyncRun run_sync(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    if (pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(command_line(folder, arguments), out[1], err[1]);
    close(out[1]);
    close(err[1]);
    // Both pipes are read together, so a full one never holds up the program.
    std::string output;
    std::string errors;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&output, &errors};
    for (int open_pipes = 2; open_pipes > 0;) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }

    SyncRun run;
    run.exit_status = wait_exit_status(pid);
    run.lines = lines_of(output);
    run.errors = lines_of(errors);
    return run;
}

SyncProcess::SyncProcess(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                         const std::filesystem::path& output) {
    const int out_fd = output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = spawn(command_line(folder, arguments), out_fd);
    if (out_fd >= 0) close(out_fd);
}

SyncProcess::~SyncProcess() { kill_now(); }

int SyncProcess::wait() {
    if (pid_ < 0) return -1;
    const int status = wait_exit_status(pid_);
    pid_ = -1;
    return status;
}

bool SyncProcess::running() const {
    // Looks without reaping: a process that has ended but was not waited for
    // is a zombie, whose state reads "Z".
    if (pid_ < 0) return false;
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void SyncProcess::kill_now() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    wait();
}

}  // namespace testing_support

#include "tests/support/sync_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testing_support {
namespace {

std::vector<std::string> command_line(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    std::vector<std::string> args{QUILMORA_SYNC_PATH, "--folder", folder.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

// Starts the program with its standard output on `out_fd` (or /dev/null).
pid_t spawn(const std::vector<std::string>& args, int out_fd) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

SyncRun run_sync(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(command_line(folder, arguments), fds[1]);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);

    SyncRun run;
    run.exit_status = wait_for(pid);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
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
    const int status = wait_for(pid_);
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

#include "tests/support/pid_namespace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/posix_exec.h"

extern char** environ;

namespace quilmora::testing_support {
namespace {

namespace fs = std::filesystem;

// unshare with its options: a PID namespace with its own /proc (and so a
// mount namespace); the namespace's first process is killed when unshare dies.
std::vector<std::string> unshare_command() {
    std::string found = "/usr/bin/unshare";
    if (const char* path = std::getenv("PATH")) {
        std::string folders(path);
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t colon = folders.find(':', start);
            if (colon == std::string::npos) colon = folders.size();
            const fs::path candidate = fs::path(folders.substr(start, colon - start)) / "unshare";
            if (access(candidate.c_str(), X_OK) == 0) {
                found = candidate.string();
                break;
            }
            start = colon + 1;
        }
    }
    return {found, "--pid", "--fork", "--mount-proc", "--kill-child", "--"};
}

// Where the symbolic link `link` leads.
std::optional<std::string> link_target(const std::string& link) {
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target);
    if (n <= 0) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(n));
}

// Calls `visit` with the id and the /proc folder of every process this one
// sees, until `visit` returns true.
template <typename Visit>
void for_each_process(Visit visit) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id <= 0 || *end != '\0') continue;
        if (visit(static_cast<pid_t>(id), std::string("/proc/") + entry->d_name)) break;
    }
    closedir(proc);
}

// The id, as this process sees it, of the process of the PID namespace
// `pid_namespace` (the target of a /proc/PID/ns/pid link) whose id there is
// `inner`: the last id of the "NSpid:" line of its status.
std::optional<pid_t> process_in_namespace(const std::string& pid_namespace, const std::string& inner) {
    std::optional<pid_t> found;
    for_each_process([&](pid_t id, const std::string& folder) {
        if (link_target(folder + "/ns/pid") != pid_namespace) return false;
        std::istringstream status(read_file(folder + "/status"));
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("NSpid:", 0) != 0) continue;
            if (line.substr(line.find_last_of(" \t") + 1) == inner) found = id;
            break;
        }
        return found.has_value();
    });
    return found;
}

}  // namespace

bool pid_namespaces_available() {
    static const bool available = [] {
        std::vector<std::string> args = unshare_command();
        args.push_back("true");
        std::vector<char*> argv = argv_of(args);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        return failed == 0 && wait_exit_status(pid) == 0;
    }();
    return available;
}

bool in_own_pid_namespace() { return getpid() == 1; }

void run_again_in_own_pid_namespace(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    std::vector<std::string> args = unshare_command();
    args.emplace_back(self, static_cast<std::size_t>(n));
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> args_ = argv_of(args);
    execv(args_[0], args_.data());
}

std::vector<pid_t> running_copies(const fs::path& executable) {
    std::vector<pid_t> found;
    for_each_process([&](pid_t id, const std::string& folder) {
        // A zombie's link cannot be read.
        if (link_target(folder + "/exe") == executable.string()) found.push_back(id);
        return false;
    });
    return found;
}

NamespacedProgram::NamespacedProgram(const fs::path& program, const std::map<std::string, std::string>& environment,
                                     const fs::path& error_file) {
    const std::string status_file = (status_folder_.path() / "status").string();
    // The first process: a shell that runs the program, records the
    // program's id as the namespace sees it, reaps whatever ends in the
    // namespace while it waits, records the program's status and then holds
    // the namespace open. Each record is written whole or not at all.
    const std::string init = std::string("\"$0\"") + (error_file.empty() ? "" : " 2> \"$2\"") +
                             " & echo $! > \"$1.pid.tmp\"; mv \"$1.pid.tmp\" \"$1.pid\";"
                             " wait $!; echo $? > \"$1.tmp\"; mv \"$1.tmp\" \"$1\"; exec sleep 3600";
    std::vector<std::string> args = unshare_command();
    args.insert(args.end(), {"/bin/sh", "-c", init, program.string(), status_file, error_file.string()});
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (environment.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);

    std::vector<char*> argv = argv_of(args);
    std::vector<char*> envp = argv_of(env);

    const pid_t parent = getpid();
    unshare_ = fork();
    if (unshare_ < 0) throw std::runtime_error("fork failed");
    if (unshare_ == 0) {
        // unshare dies with the test, and the namespace with unshare.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

NamespacedProgram::~NamespacedProgram() {
    kill(unshare_, SIGKILL);
    wait_exit_status(unshare_);
}

std::optional<int> NamespacedProgram::wait_for_exit(std::chrono::milliseconds timeout) const {
    const fs::path status = status_folder_.path() / "status";
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(status)) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::stoi(read_file(status));
}

bool NamespacedProgram::signal(int sig) const {
    const fs::path id_file = status_folder_.path() / "status.pid";
    if (!fs::exists(id_file) || fs::exists(status_folder_.path() / "status")) return false;
    const std::string inner = std::to_string(std::stoi(read_file(id_file)));
    // The namespace unshare made for its child, the program's first process.
    const std::optional<std::string> own_namespace =
        link_target("/proc/" + std::to_string(unshare_) + "/ns/pid_for_children");
    if (!own_namespace) return false;
    const std::optional<pid_t> program = process_in_namespace(*own_namespace, inner);
    return program && kill(*program, sig) == 0;
}

}  // namespace quilmora::testing_support

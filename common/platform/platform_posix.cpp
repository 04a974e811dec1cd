#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <limits.h>
#include <malloc.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/encoding.h"
#include "common/platform/platform.h"

namespace quilmora::platform {

std::string executable_folder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool standard_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

void use_utf8_console() {}

void use_utf8_character_type() {
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string computer_name() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    // NetBIOS names are the first label, upper case, at most 15 characters.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return common::utf8_left(common::upper_ascii(name), 15);
}

void trim_working_set() { malloc_trim(0); }

namespace {

// The path /proc/PID/exe points to, read however long it is.
std::optional<std::string> read_link(const std::string& link) {
    std::string buf(PATH_MAX, '\0');
    for (;;) {
        const ssize_t n = readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0) return std::nullopt;
        if (static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

// The executable of a running process. The link cannot be read for a process
// of another user (unless this one may trace it), for a zombie and for kernel
// threads: none of them is a process this program could supervise.
std::optional<std::string> executable_of(pid_t pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    std::optional<std::string> path = read_link(link);
    if (!path) return std::nullopt;
    // A file deleted (or replaced by an update) while it runs is shown with
    // this suffix; the link itself then leads to a file with no name left.
    static constexpr std::string_view kDeleted = " (deleted)";
    struct stat st {};
    if (path->size() > kDeleted.size() && path->compare(path->size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0 &&
        stat(link.c_str(), &st) == 0 && st.st_nlink == 0) {
        path->resize(path->size() - kDeleted.size());
    }
    return path;
}

// Calls `visit` with the id and the executable of every process whose
// executable can be read.
template <typename Visit>
void for_each_process(Visit visit) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        if (id <= 0 || *end != '\0') continue;
        const pid_t pid = static_cast<pid_t>(id);
        if (std::optional<std::string> exe = executable_of(pid)) visit(pid, *exe);
    }
    closedir(proc);
}

}  // namespace

std::vector<std::string> running_executables() {
    std::vector<std::string> found;
    for_each_process([&](pid_t, const std::string& exe) { found.push_back(exe); });
    return found;
}

int end_processes(const std::function<bool(std::string_view executable)>& matches) {
    int ended = 0;
    for_each_process([&](pid_t pid, const std::string& exe) {
        if (matches(exe) && kill(pid, SIGKILL) == 0) ++ended;
    });
    return ended;
}

bool start_program_minimized(const std::string& path) {
    // The grandchild reports a failed exec through this pipe; a successful
    // exec closes it (close-on-exec) and the parent reads nothing.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};

    // Started through an intermediate child that exits at once, so the program
    // is adopted by the system's reaper and never lingers here as a zombie
    // after it ends or is ended.
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int error = errno;
                (void)!write(report[1], &error, sizeof error);
            }
            _exit(0);
        }
        // An ordinary program: no signal blocked or ignored because this one
        // blocks or ignores it.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &standard, nullptr);
        execv(path.c_str(), argv);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n = 0;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    return n == 0;
}

void let_another_program_come_to_the_front() {}

namespace {

// The write end of the pipe of the living StopRequests; -1 when there is none.
std::atomic<int> stop_pipe{-1};

// A signal handler may do next to nothing: it wakes the watching thread.
void on_stop_signal(int) {
    const int saved = errno;
    const int fd = stop_pipe.load();
    const char request = 1;
    if (fd >= 0) (void)!write(fd, &request, 1);
    errno = saved;
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT};

}  // namespace

struct StopRequests::Watch {
    int pipe[2] = {-1, -1};
    struct sigaction before[2] = {};
    std::thread watcher;
};

void on_reload_requests(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

StopRequests::StopRequests(std::function<void()> handler) : watch_(std::make_unique<Watch>()) {
    if (pipe2(watch_->pipe, O_CLOEXEC) != 0) return;
    // A burst of signals fills the pipe at worst; the handler never blocks.
    fcntl(watch_->pipe[1], F_SETFL, O_NONBLOCK);
    stop_pipe.store(watch_->pipe[1]);
    const int read_end = watch_->pipe[0];
    // A zero byte is the object's own end.
    watch_->watcher = std::thread([read_end, handler = std::move(handler)] {
        for (;;) {
            char request = 0;
            const ssize_t n = read(read_end, &request, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || request == 0) return;
            handler();
        }
    });
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < 2; ++i) sigaction(kStopSignals[i], &action, &watch_->before[i]);
}

StopRequests::~StopRequests() {
    if (!watch_->watcher.joinable()) return;
    for (std::size_t i = 0; i < 2; ++i) sigaction(kStopSignals[i], &watch_->before[i], nullptr);
    stop_pipe.store(-1);
    const char end = 0;
    while (write(watch_->pipe[1], &end, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
    }
    watch_->watcher.join();
    close(watch_->pipe[0]);
    close(watch_->pipe[1]);
}

void check_services() {
    throw ServicesUnsupported(
        "os serviços do Windows não existem neste sistema; no Linux, o systemd roda o quilmora-sync como serviço "
        "(a unidade quilmora-sync.service do pacote Debian)");
}

void install_service(const ServiceDefinition&) { check_services(); }

void uninstall_service(const std::string&) { check_services(); }

int run_as_service(const std::string&, const std::function<int()>&) {
    check_services();
    return 1;
}

SharedLibrary::SharedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(reason != nullptr ? reason : path + ": cannot be loaded");
    }
}

SharedLibrary::~SharedLibrary() { dlclose(handle_); }

void* SharedLibrary::function(const char* name) const { return dlsym(handle_, name); }

common::DateTime local_now() {
    const time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    return common::DateTime{{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
                            {tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec}};
}

TcpProbe tcp_probe(const std::string& host, const std::string& service, int timeout_ms) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return TcpProbe::Failed;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    TcpProbe outcome = TcpProbe::Failed;
    for (const addrinfo* a = found; a != nullptr && outcome != TcpProbe::Accepted; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            outcome = TcpProbe::Accepted;
        } else if (errno == EINPROGRESS) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
            int error = 0;
            socklen_t length = sizeof error;
            if (ready == 0) {
                outcome = TcpProbe::TimedOut;
            } else if (ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
                outcome = TcpProbe::Accepted;
            }
        }
        close(fd);
        if (outcome == TcpProbe::TimedOut) break;
    }
    freeaddrinfo(found);
    return outcome;
}

namespace {

// Gives the open file the owner and group of `model`, where they differ and
// the system lets this program; a file it may not give away stays its own.
void take_owner_of(int fd, const struct stat& model) {
    struct stat own {};
    if (fstat(fd, &own) != 0) return;
    if (own.st_uid == model.st_uid && own.st_gid == model.st_gid) return;
    if (fchown(fd, model.st_uid, model.st_gid) != 0) {
        // Without root's rights the group may still go to one of this user's.
        [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), model.st_gid);
    }
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool create_file_like(const std::string& path, const std::string& model) {
    struct stat model_status {};
    if (stat(model.c_str(), &model_status) != 0) return true;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    take_owner_of(fd, model_status);
    close(fd);
    return true;
}

bool may_replace_in_folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // The effective ids decide, as they do for the file's replacement.
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool create_private_file(const std::string& path, std::string_view bytes, const std::string& owner_model) {
    // Written whole under a name of its own (mode 0600), then linked to its
    // name, which fails when the name exists: of two processes making the
    // file at once, one wins and the other reads what the winner wrote.
    std::string temp = path + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat model_status {};
    if (stat(owner_model.c_str(), &model_status) == 0) take_owner_of(fd, model_status);
    const bool written = write_all(fd, bytes) && fsync(fd) == 0;
    close(fd);
    const bool made = written && link(temp.c_str(), path.c_str()) == 0;
    unlink(temp.c_str());
    return made;
}

namespace {

// Reads exactly `size` bytes from the start of `fd` into `bytes`: 0, or the
// errno of a failed read, or -1 when the file holds fewer (it shrank since).
int read_exactly(int fd, std::size_t size, std::string& bytes) {
    bytes.assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return -1;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

// The file's state once it is open as `fd` and `status` is its fstat.
SecretFile::State check_secret(int fd, const struct stat& status, std::size_t size, const std::string& owner_model,
                               bool make_private, SecretFile& found) {
    if (!S_ISREG(status.st_mode)) return SecretFile::State::NotAFile;
    struct stat model {};
    const bool model_owns = stat(owner_model.c_str(), &model) == 0 && model.st_uid == status.st_uid;
    if (!model_owns && status.st_uid != geteuid()) return SecretFile::State::OtherOwner;
    if (status.st_size < 0 || static_cast<unsigned long long>(status.st_size) != size) {
        return SecretFile::State::WrongSize;
    }
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        if (!make_private || fchmod(fd, S_IRUSR | S_IWUSR) != 0) return SecretFile::State::OpenToOthers;
        found.made_private = true;
    }
    const int failure = read_exactly(fd, size, found.bytes);
    if (failure == 0) return SecretFile::State::Read;
    found.bytes.clear();
    found.error = failure;
    return failure < 0 ? SecretFile::State::WrongSize : SecretFile::State::Unreadable;
}

}  // namespace

SecretFile read_secret_file(const std::string& path, std::size_t size, const std::string& owner_model,
                            bool make_private) {
    SecretFile found;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        found.error = errno;
        found.state = errno == ENOENT ? SecretFile::State::Missing
                      : errno == ELOOP ? SecretFile::State::Link
                                       : SecretFile::State::Unreadable;
        return found;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        found.error = errno;
        found.state = SecretFile::State::Unreadable;
    } else {
        found.size = static_cast<unsigned long long>(status.st_size);
        found.owner = status.st_uid;
        found.state = check_secret(fd, status, size, owner_model, make_private, found);
    }
    close(fd);
    return found;
}

FileLock::Outcome FileLock::try_acquire(const std::string& path) {
    release();
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Outcome::Failed;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    handle_ = fd;
    return Outcome::Acquired;
}

void FileLock::release() {
    if (handle_ < 0) return;
    close(static_cast<int>(handle_));  // closing the file releases the lock
    handle_ = -1;
}

}  // namespace quilmora::platform

#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "common/encoding.h"
#include "common/platform/platform.h"

namespace platform {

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

std::string computer_name() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    // NetBIOS names are the first label, upper case, at most 15 characters.
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return zel::utf8_left(zel::upper_ascii(name), 15);
}

void trim_working_set() { malloc_trim(0); }

zel::DateTime local_now() {
    const time_t t = time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    return zel::DateTime{{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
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

}  // namespace platform

#include <limits.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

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

}  // namespace platform

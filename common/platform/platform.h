#pragma once
// Every operating-system call of the shared code goes through this header.
// platform_posix.cpp and platform_windows.cpp implement it; the build picks one.

#include <string>

#include "common/dates.h"

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The folder holding the running executable, without a trailing separator.
std::string executable_folder();

// The computer's name (its NetBIOS name on Windows), at most 15 characters.
std::string computer_name();

// Asks the system to shrink the process's resident memory; failures are ignored.
void trim_working_set();

// The local date and time of day, to the second.
zel::DateTime local_now();

// The outcome of a trial TCP connection.
enum class TcpProbe { Accepted, TimedOut, Failed };

// Opens a TCP connection to `host` at `service` (a port number or a service
// name) and closes it again at once, waiting at most `timeout_ms` for the
// host to accept. A host that drops connection attempts is found out only
// this way: the system itself keeps retrying them for minutes. Name lookup and
// refused connections give Failed.
TcpProbe tcp_probe(const std::string& host, const std::string& service, int timeout_ms);

}  // namespace platform

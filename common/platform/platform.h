#pragma once
// Every operating-system call of the shared code goes through this header.
// platform_posix.cpp and platform_windows.cpp implement it; the build picks one.

#include <functional>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"

namespace quilmora::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr char kExecutableSuffix[] = ".exe";
// UTF-8 text as the wide characters of Windows' own calls, and back.
std::wstring utf8_to_wide(const std::string& text);
std::string wide_to_utf8(const std::wstring& text);
// The command line (wide) that hands `arguments` (UTF-8; the first is the
// program) to a program as they are: each one quoted when it is empty or
// holds a blank or a quote, with the backslashes before a quote doubled, as
// the C runtime and CommandLineToArgvW split a command line.
std::wstring command_line(const std::vector<std::string>& arguments);
#else
inline constexpr char kPathSeparator = '/';
inline constexpr char kExecutableSuffix[] = "";
#endif

// The folder holding the running executable, without a trailing separator.
std::string executable_folder();

// The program's arguments after its own name, as UTF-8. Windows hands `argv`
// over in the computer's ANSI code page, which loses what it cannot hold, so
// there they are read from the system's UTF-16 command line instead.
std::vector<std::string> program_arguments(int argc, char** argv);

// Whether the program's standard output is a terminal (a console window on
// Windows) rather than a file or a pipe.
bool standard_output_is_terminal();

// Makes the console show the program's UTF-8 output as it is (a Windows
// console reads another code page by default); nothing elsewhere.
void use_utf8_console();

// Makes the C library take text as UTF-8, as every text and path of the
// program is: on POSIX its character type (LC_CTYPE) becomes C.UTF-8 unless
// it already names UTF-8. A program that never chose one is in the "C"
// locale, ASCII, and a library that converts names with it (the Firebird
// client converts a database's path so) refuses every name with an accent.
// Nothing on Windows, whose wide calls take UTF-16.
void use_utf8_character_type();

// The computer's name (its NetBIOS name on Windows), at most 15 characters.
std::string computer_name();

// Asks the system to shrink the process's resident memory; failures are ignored.
void trim_working_set();

// The full paths (UTF-8) of the executables of the running processes this
// program may inspect. A process it may not open, and one that has ended but
// is still listed (a zombie), is left out. An executable deleted or replaced
// while its process runs is given under the path it was started from.
std::vector<std::string> running_executables();

// Ends at once, without waiting for it to go, every running process whose
// executable's full path satisfies `matches`; processes this program may not
// end are left alone. Returns how many it ended.
int end_processes(const std::function<bool(std::string_view executable)>& matches);

// Starts the program at `path` (UTF-8) with no arguments and, where the system
// has windows, its window minimized. The path itself is what is run, never a
// command line read by a shell, so blanks or quotes in it change nothing. The
// new program does not stay a child of this one. True when it started.
bool start_program_minimized(const std::string& path);

// Lets any other program bring its window to the front from now on. Windows
// lets only the program the user is working with do that, or hand the right
// on (a program the user has just started has it): a second start of a window
// program hands it to the running copy before asking it to show its window.
// Elsewhere a program needs no such right, and this does nothing.
void let_another_program_come_to_the_front();

// The system's request that a program read its settings again (SIGHUP on
// POSIX; Windows has no such request, and there this does nothing) calls
// `handler` from now on. It runs in the signal's context, so it may only set
// a lock-free atomic flag for the program's loop to look at.
void on_reload_requests(void (*handler)(int));

// While an object of this class lives, the system's requests that the program
// end in order no longer end it by themselves: each one calls `handler`
// instead, on a thread other than the program's main thread (so the handler
// has to hand the request over to it). The requests are SIGTERM and SIGINT on
// POSIX, and on Windows a console's Ctrl+C, Ctrl+Break and close and the end
// of the session of a console program. Windows ends a program as soon as it
// has answered a close or the session's end: there the answer waits, a few
// seconds at most, until the object goes, so the object should be the last
// thing the program ends. A window program learns of the session's end from
// its window system instead. In a program running as a Windows service
// (run_as_service) the requests are the Service Control Manager's stop and
// the system's shutdown instead, never a console's events (a service must
// outlive a user's log-off): the service is reported running, and taking a
// stop, while the object lives. One object at a time; its end gives the
// requests back to the system.
class StopRequests {
public:
    explicit StopRequests(std::function<void()> handler);
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

// A shared library (a DLL on Windows) loaded for as long as the object lives.
class SharedLibrary {
public:
    // Loads the library at `path` (UTF-8). A path with a folder is loaded from
    // there, the libraries it needs looked for beside it first. A bare file
    // name goes through the system's own search on POSIX (dlopen's); on
    // Windows it is looked for only in the program's folder and the system
    // folder, never in the current folder or along PATH. Throws
    // std::runtime_error with the system's reason when it cannot be loaded.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of the library's function `name`; null when it has none.
    void* function(const char* name) const;

private:
    void* handle_ = nullptr;
};

// The local date and time of day, to the second.
common::DateTime local_now();

// The outcome of a trial TCP connection.
enum class TcpProbe { Accepted, TimedOut, Failed };

// Opens a TCP connection to `host` at `service` (a port number or a service
// name) and closes it again at once, waiting at most `timeout_ms` for the
// host to accept. A host that drops connection attempts is found out only
// this way: the system itself keeps retrying them for minutes. Name lookup and
// refused connections give Failed.
TcpProbe tcp_probe(const std::string& host, const std::string& service, int timeout_ms);

// Prepares `path`, which must not exist yet, to be written and renamed in
// place of the file `model`, so that the file keeps its owner and nobody else
// reads it while it is written. On POSIX `path` is made empty, readable and
// writable by this program's user alone, with the owner and group of `model`
// as far as the system lets this program (giving a file away takes root's
// rights); the caller gives it `model`'s permissions once it is written.
// Nothing is made when `model` does not exist (a new file gets the default
// permissions), nor on Windows, where a file takes the permissions of its
// folder. False when `path` cannot be made.
bool create_file_like(const std::string& path, const std::string& model);

// Whether the system lets this program replace the file `path` (which need not
// exist) by one made beside it and renamed over it: it may make files in the
// file's folder, and on Windows the file is not read-only. It only asks the
// system, for this program's user; nothing is made.
bool may_replace_in_folder(const std::string& path);

#ifndef _WIN32
// Makes the file `path`, which must not exist yet, holding `bytes` and
// readable and writable by its owner alone (mode 0600), whole or not at all:
// no other process ever finds it half written. Its owner and group are those
// of the file `owner_model` where it exists and the system lets this program
// give the file away (root), otherwise this program's. False when `path`
// exists already or cannot be made. POSIX only: Windows keeps no such file.
bool create_private_file(const std::string& path, std::string_view bytes, const std::string& owner_model);

// What read_secret_file found at a path.
struct SecretFile {
    enum class State {
        Read,          // `bytes` holds the file
        Missing,       // nothing at the path
        Link,          // a symbolic link, not followed
        NotAFile,      // a folder, a device, a pipe or the like
        OtherOwner,    // owned by `owner`, neither the model's owner nor this program's user
        WrongSize,     // a file of `size` bytes, not of the secret's size
        OpenToOthers,  // its group or others may use it, and it was not made private
        Unreadable,    // the system refused to open or read it (`error`: its errno)
    };
    State state = State::Missing;
    std::string bytes;
    unsigned long long size = 0;
    unsigned long owner = 0;
    bool made_private = false;  // Read: its group or others could use it; now its owner alone may
    int error = 0;
};

// Reads the file `path` that holds a secret of exactly `size` bytes, as a
// secret is read: opened without following a symbolic link (nor waiting on a
// pipe), it must be a regular file of that size, owned by the owner of the file
// `owner_model` or by this program's user, and usable by its owner alone.
// With `make_private`, one its group or others may use is made so (mode 0600)
// where the system lets this program (its owner, root); otherwise it is
// refused. Never reads more than `size` bytes. POSIX only.
SecretFile read_secret_file(const std::string& path, std::size_t size, const std::string& owner_model,
                            bool make_private);
#endif

// Windows services, through the Service Control Manager. A POSIX system has
// no service manager that a program installs itself with (a Linux server
// runs the program under systemd: packaging/quilmora-sync.service); there
// the calls below throw ServicesUnsupported, saying so.
class ServicesUnsupported : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ServicesUnsupported on a system without Windows services, so that a
// caller can say so before anything else; nothing on Windows.
void check_services();

struct ServiceDefinition {
    std::string name;          // the name the Service Control Manager knows it by
    std::string display_name;  // as the system's list of services shows it
    std::string description;
    std::vector<std::string> arguments;  // the running program's arguments as the service
    int restart_delay_seconds = 30;
};

// Installs the running program as the service `service`: a process of its
// own, started automatically at boot as the local system account, and
// started again by the Service Control Manager restart_delay_seconds after
// it ends without having said it stopped (a crash, a kill) or with an exit
// status other than 0, after every such failure (their count starts anew
// after a day without one). Throws std::runtime_error with the system's
// reason (a service of that name exists already; only an administrator may
// install one); nothing is left installed then.
void install_service(const ServiceDefinition& service);

// Stops the service `name` when it runs, waits until it has ended (a minute
// at most) and removes it. Throws std::runtime_error with the system's
// reason (no such service; only an administrator may remove one), or when
// it did not end within the minute (it is left installed then).
void uninstall_service(const std::string& name);

// Runs `run` as the service `name` that the Service Control Manager has just
// started this program as, on a thread the manager's dispatcher starts, and
// returns its exit status, which the manager is told as the service's end.
// Throws std::runtime_error when the program was not started as a service.
int run_as_service(const std::string& name, const std::function<int()>& run);

// An exclusive lock on a file, held by one process at a time until it is
// released or its process ends in any way, a kill included.
class FileLock {
public:
    enum class Outcome { Acquired, HeldElsewhere, Failed };

    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file when missing and takes the lock without waiting.
    Outcome try_acquire(const std::string& path);
    void release();

private:
    std::intptr_t handle_ = -1;
};

}  // namespace quilmora::platform

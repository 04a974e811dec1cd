#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// shellapi.h and tlhelp32.h need the definitions of windows.h first.
#include <shellapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/platform/platform.h"
#include "common/platform/service_handle_windows.h"

namespace quilmora::platform {
namespace {

std::string wide_to_utf8(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

std::string wide_to_utf8(const std::wstring& text) {
    return wide_to_utf8(text.c_str(), static_cast<int>(text.size()));
}

std::wstring utf8_to_wide(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

namespace {

// One argument as the C runtime of a program splits its command line.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

}  // namespace

std::wstring command_line(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += L' ';
        line += quoted(utf8_to_wide(argument));
    }
    return line;
}

std::string executable_folder() {
    std::wstring buf(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".";
    buf.resize(n);
    const std::size_t slash = buf.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return ".";
    return wide_to_utf8(buf.c_str(), static_cast<int>(slash));
}

std::vector<std::string> program_arguments(int, char**) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(wide_to_utf8(wide[i], static_cast<int>(wcslen(wide[i]))));
    LocalFree(wide);
    return arguments;
}

bool standard_output_is_terminal() { return GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR; }

void use_utf8_console() { SetConsoleOutputCP(CP_UTF8); }

void use_utf8_character_type() {}

std::string computer_name() {
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buf, &size)) return {};
    return common::utf8_left(wide_to_utf8(buf, static_cast<int>(size)), 15);
}

void trim_working_set() {
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    if (process == nullptr) return;
    SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    CloseHandle(process);
}

namespace {

// The executable of a process opened with at least the right to query limited
// information; nothing for a process that has already ended but is still held
// open somewhere.
std::optional<std::string> executable_of(HANDLE process) {
    if (WaitForSingleObject(process, 0) != WAIT_TIMEOUT) return std::nullopt;
    std::wstring buf(32768, L'\0');
    DWORD size = static_cast<DWORD>(buf.size());
    if (!QueryFullProcessImageNameW(process, 0, buf.data(), &size)) return std::nullopt;
    return wide_to_utf8(buf.c_str(), static_cast<int>(size));
}

// Opens every running process with `access` and calls `visit` with the handle
// and its executable. The snapshot lists every process, however many there
// are; a process that refuses `access` is skipped.
template <typename Visit>
void for_each_process(DWORD access, Visit visit) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == 0) continue;
        HANDLE process = OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                     entry.th32ProcessID);
        if (process == nullptr) continue;
        if (std::optional<std::string> exe = executable_of(process)) visit(process, *exe);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

}  // namespace

std::vector<std::string> running_executables() {
    std::vector<std::string> found;
    for_each_process(0, [&](HANDLE, const std::string& exe) { found.push_back(exe); });
    return found;
}

int end_processes(const std::function<bool(std::string_view executable)>& matches) {
    int ended = 0;
    // The handle that identified the executable is the one terminated, so a
    // process id reused in between can never end the wrong program.
    for_each_process(PROCESS_TERMINATE, [&](HANDLE process, const std::string& exe) {
        if (matches(exe) && TerminateProcess(process, 0)) ++ended;
    });
    return ended;
}

bool start_program_minimized(const std::string& path) {
    // The program is named as the application to run; the command line holds
    // only its own quoted path (no arguments), so blanks in the folder name
    // cannot make the system start another file.
    const std::wstring program = utf8_to_wide(path);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWMINNOACTIVE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return false;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

void let_another_program_come_to_the_front() { AllowSetForegroundWindow(ASFW_ANY); }

namespace {

// The handler of the living StopRequests, and whether the program has ended
// in order since the request.
struct StopState {
    std::mutex mutex;
    std::condition_variable ended_changed;
    std::function<void()> handler;  // empty while no object lives
    bool ended = true;
};

StopState& stop_state() {
    static StopState state;
    return state;
}

// The service this process runs as (run_as_service), while it runs; one per
// process.
struct ServiceRun {
    std::wstring name;
    const std::function<int()>* run = nullptr;
    SERVICE_STATUS_HANDLE handle = nullptr;
    int exit_status = 1;
    std::atomic<DWORD> checkpoint{0};
};

ServiceRun* running_service = nullptr;

// How long the Service Control Manager is told a start or a stop may take:
// the stop waits for the tick in progress to end.
constexpr DWORD kServiceWaitHintMs = 30000;

// Tells the Service Control Manager the service's state, which controls it
// takes, and at its end its exit status (a status other than 0 is a failure
// the manager's recovery actions answer).
void report_service(DWORD state, DWORD controls_accepted, int exit_status = 0) {
    ServiceRun& service = *running_service;
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = controls_accepted;
    status.dwWin32ExitCode = exit_status == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
    status.dwServiceSpecificExitCode = static_cast<DWORD>(exit_status);
    const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    status.dwCheckPoint = pending ? ++service.checkpoint : 0;
    status.dwWaitHint = pending ? kServiceWaitHintMs : 0;
    SetServiceStatus(service.handle, &status);
}

// Windows ends the process as soon as the handler returns from a close,
// log-off or shutdown event, and at the latest about five seconds after the
// event: the handler waits that long, at most, for the orderly end.
constexpr std::chrono::milliseconds kOrderlyEndWait{4500};

// Runs on a thread the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
    StopState& state = stop_state();
    std::function<void()> handler;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        handler = state.handler;
    }
    if (!handler) return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: handler(); return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
        handler();
        std::unique_lock<std::mutex> lock(state.mutex);
        state.ended_changed.wait_for(lock, kOrderlyEndWait, [&] { return state.ended; });
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

struct StopRequests::Watch {};

void on_reload_requests(void (*)(int)) {}

StopRequests::StopRequests(std::function<void()> handler) : watch_(std::make_unique<Watch>()) {
    StopState& state = stop_state();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.handler = std::move(handler);
        state.ended = false;
    }
    // A service hears the Service Control Manager (on_service_control) from
    // now on. It has no console, and the console events a service process
    // gets are every user's log-off, which must not end it.
    if (running_service != nullptr) {
        report_service(SERVICE_RUNNING, SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN);
        return;
    }
    // A program started in a process group of its own has Ctrl+C switched
    // off; the watch is there to hear it.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

// The program has ended in order: a handler waiting for that may let Windows
// end the process now.
StopRequests::~StopRequests() {
    StopState& state = stop_state();
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        state.handler = nullptr;
        state.ended = true;
    }
    state.ended_changed.notify_all();
    if (running_service != nullptr) {
        report_service(SERVICE_STOP_PENDING, 0);
        return;
    }
    SetConsoleCtrlHandler(on_console_event, FALSE);
}

namespace {

// The system's text for an error code, on one line.
std::string system_message(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n > 0 ? wide_to_utf8(text, static_cast<int>(n)) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Runs on the dispatcher's thread, the process's first.
DWORD WINAPI on_service_control(DWORD control, DWORD, void*, void*) {
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN: {
        report_service(SERVICE_STOP_PENDING, 0);
        StopState& state = stop_state();
        std::function<void()> handler;
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            handler = state.handler;
        }
        if (handler) handler();
        return NO_ERROR;
    }
    case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
    default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

// Runs on a thread of the dispatcher's own, while the dispatcher waits on
// the process's first thread for the service's end.
void WINAPI service_main(DWORD, LPWSTR*) {
    ServiceRun& service = *running_service;
    service.handle = RegisterServiceCtrlHandlerExW(service.name.c_str(), on_service_control, nullptr);
    if (service.handle == nullptr) return;
    report_service(SERVICE_START_PENDING, 0);
    try {
        service.exit_status = (*service.run)();
    } catch (const std::exception&) {
        service.exit_status = 1;
    }
    report_service(SERVICE_STOPPED, 0, service.exit_status);
}

[[noreturn]] void service_failure(const std::string& what, DWORD error) {
    throw std::runtime_error(what + ": " + system_message(error));
}

std::wstring running_program() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

}  // namespace

void check_services() {}

void install_service(const ServiceDefinition& service) {
    std::vector<std::string> arguments{wide_to_utf8(running_program())};
    arguments.insert(arguments.end(), service.arguments.begin(), service.arguments.end());
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (manager.handle == nullptr) service_failure("o gerenciador de serviços não foi aberto", GetLastError());
    // Started at boot from the start: the start type is given here, since
    // a later change of the configuration is what Wine does not do.
    const ServiceHandle created(CreateServiceW(
        manager.handle, utf8_to_wide(service.name).c_str(), utf8_to_wide(service.display_name).c_str(),
        SERVICE_CHANGE_CONFIG | SERVICE_START | DELETE, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START,
        SERVICE_ERROR_NORMAL, command_line(arguments).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (created.handle == nullptr) service_failure("o serviço " + service.name + " não foi criado", GetLastError());

    std::wstring description = utf8_to_wide(service.description);
    SERVICE_DESCRIPTIONW described{description.data()};
    const DWORD delay = static_cast<DWORD>(service.restart_delay_seconds) * 1000;
    SC_ACTION restarts[] = {{SC_ACTION_RESTART, delay}, {SC_ACTION_RESTART, delay}, {SC_ACTION_RESTART, delay}};
    SERVICE_FAILURE_ACTIONSW recovery{};
    recovery.dwResetPeriod = 24 * 60 * 60;
    recovery.cActions = static_cast<DWORD>(std::size(restarts));
    recovery.lpsaActions = restarts;
    // An exit status other than 0 counts as a failure too, as a crash does.
    // A system without the setting (Wine) still restarts after a crash.
    SERVICE_FAILURE_ACTIONS_FLAG on_exit_status{TRUE};
    if (!ChangeServiceConfig2W(created.handle, SERVICE_CONFIG_DESCRIPTION, &described) ||
        !ChangeServiceConfig2W(created.handle, SERVICE_CONFIG_FAILURE_ACTIONS, &recovery) ||
        (!ChangeServiceConfig2W(created.handle, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &on_exit_status) &&
         GetLastError() != ERROR_INVALID_LEVEL)) {
        const DWORD error = GetLastError();
        DeleteService(created.handle);
        service_failure("o serviço " + service.name + " não foi configurado", error);
    }
}

void uninstall_service(const std::string& name) {
    const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (manager.handle == nullptr) service_failure("o gerenciador de serviços não foi aberto", GetLastError());
    const ServiceHandle service(
        OpenServiceW(manager.handle, utf8_to_wide(name).c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (service.handle == nullptr) service_failure("o serviço " + name + " não foi aberto", GetLastError());
    SERVICE_STATUS status{};
    ControlService(service.handle, SERVICE_CONTROL_STOP, &status);
    // It ends in order, after the tick in progress: its state is asked
    // until the manager says it stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (QueryServiceStatus(service.handle, &status) && status.dwCurrentState != SERVICE_STOPPED &&
           std::chrono::steady_clock::now() < deadline) {
        Sleep(250);
    }
    if (status.dwCurrentState != SERVICE_STOPPED) {
        throw std::runtime_error("o serviço " + name + " não parou em um minuto e não foi removido");
    }
    if (!DeleteService(service.handle)) service_failure("o serviço " + name + " não foi removido", GetLastError());
}

int run_as_service(const std::string& name, const std::function<int()>& run) {
    ServiceRun service;
    service.name = utf8_to_wide(name);
    service.run = &run;
    running_service = &service;
    SERVICE_TABLE_ENTRYW table[] = {{service.name.data(), service_main}, {nullptr, nullptr}};
    const BOOL dispatched = StartServiceCtrlDispatcherW(table);
    const DWORD error = GetLastError();
    running_service = nullptr;
    if (!dispatched) service_failure("não iniciado como serviço", error);
    return service.exit_status;
}

SharedLibrary::SharedLibrary(const std::string& path) {
    // With a folder, the library's own dependencies are looked for beside it
    // first (a client library ships with its runtime). A bare name is looked
    // for in the program's folder and the system folder alone: the system's
    // default search also takes the current folder and PATH, where a DLL of
    // that name may have been put by anybody.
    const bool has_folder = path.find_first_of("\\/") != std::string::npos;
    const DWORD search =
        has_folder ? LOAD_WITH_ALTERED_SEARCH_PATH : LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    HMODULE module = LoadLibraryExW(utf8_to_wide(path).c_str(), nullptr, search);
    if (module == nullptr) throw std::runtime_error(system_message(GetLastError()));
    handle_ = module;
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedLibrary::function(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

common::DateTime local_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return common::DateTime{{st.wYear, st.wMonth, st.wDay}, {st.wHour, st.wMinute, st.wSecond}};
}

namespace {

// Winsock is started once for the whole program and never stopped.
bool winsock_ready() {
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return ready;
}

}  // namespace

TcpProbe tcp_probe(const std::string& host, const std::string& service, int timeout_ms) {
    if (!winsock_ready()) return TcpProbe::Failed;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return TcpProbe::Failed;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    TcpProbe outcome = TcpProbe::Failed;
    for (const addrinfo* a = found; a != nullptr && outcome != TcpProbe::Accepted; a = a->ai_next) {
        const SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        u_long non_blocking = 1;
        ioctlsocket(s, FIONBIO, &non_blocking);
        if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) {
            outcome = TcpProbe::Accepted;
        } else if (WSAGetLastError() == WSAEWOULDBLOCK) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            fd_set writable;
            fd_set failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval wait{static_cast<long>(left.count() / 1000), static_cast<long>((left.count() % 1000) * 1000)};
            const int ready = left.count() > 0 ? select(0, nullptr, &writable, &failed, &wait) : 0;
            if (ready == 0) {
                outcome = TcpProbe::TimedOut;
            } else if (ready > 0 && FD_ISSET(s, &writable)) {
                outcome = TcpProbe::Accepted;
            }
        }
        closesocket(s);
        if (outcome == TcpProbe::TimedOut) break;
    }
    freeaddrinfo(found);
    return outcome;
}

// A file written and renamed on Windows takes the permissions of its folder;
// nothing to prepare.
bool create_file_like(const std::string&, const std::string&) { return true; }

namespace {

// Whether this process's user may add a file to `folder`, by the folder's
// security descriptor checked against the process's own token.
bool may_add_file_to(const std::wstring& folder) {
    const SECURITY_INFORMATION parts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                       DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    GetFileSecurityW(folder.c_str(), parts, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<unsigned char> descriptor(size);
    if (!GetFileSecurityW(folder.c_str(), parts, descriptor.data(), size, &size)) return false;
    HANDLE process_token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process_token)) return false;
    HANDLE token = nullptr;  // AccessCheck takes an impersonation token
    const BOOL duplicated = DuplicateToken(process_token, SecurityImpersonation, &token);
    CloseHandle(process_token);
    if (!duplicated) return false;
    GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    DWORD wanted = FILE_ADD_FILE;
    MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges{};
    DWORD privileges_size = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    const BOOL checked = AccessCheck(descriptor.data(), token, wanted, &mapping, &privileges, &privileges_size,
                                     &granted, &allowed);
    CloseHandle(token);
    return checked && allowed;
}

}  // namespace

bool may_replace_in_folder(const std::string& path) {
    const std::wstring wide = utf8_to_wide(path);
    // A rename does not replace a read-only file.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    const std::size_t separator = wide.find_last_of(L"\\/");
    return may_add_file_to(separator == std::wstring::npos ? L"." : wide.substr(0, separator + 1));
}

FileLock::Outcome FileLock::try_acquire(const std::string& path) {
    release();
    HANDLE file = CreateFileW(utf8_to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Outcome::Failed;
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
        const bool held = GetLastError() == ERROR_LOCK_VIOLATION;
        CloseHandle(file);
        return held ? Outcome::HeldElsewhere : Outcome::Failed;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return Outcome::Acquired;
}

void FileLock::release() {
    if (handle_ == -1) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing the file releases the lock
    handle_ = -1;
}

}  // namespace quilmora::platform

#include <windows.h>
// io.h after windows.h: _get_osfhandle.
#include <io.h>

#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "common/platform/platform.h"
#include "tests/support/child_process.h"
#include "tests/support/windows_support.h"

namespace quilmora::testing_support {

struct ChildProcess::Process {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE output = nullptr;  // the read ends of the captured streams, or null
    HANDLE errors = nullptr;
    std::string pending;  // output read past the last line handed out
};

namespace {

void close_handle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

// The handles a child gets as its standard streams. Each is inheritable and
// this process's own copy, closed once the child has started.
class ChildHandles {
public:
    ~ChildHandles() {
        for (HANDLE& h : handles_) close_handle(h);
    }

    // The handle for the stream that this process has as C runtime
    // descriptor `fd`, directed as `stream` says; a captured stream gets a
    // pipe whose read end goes to `read_end`.
    HANDLE add(const ChildStream& stream, int fd, HANDLE& read_end) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE handle = nullptr;
        switch (stream.kind) {
        case ChildStream::Kind::Inherited: {
            // The C runtime's handle, not GetStdHandle's: a console made for
            // the stop requests replaces the latter.
            const HANDLE own = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
            if (own == INVALID_HANDLE_VALUE ||
                !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &handle, 0, TRUE,
                                 DUPLICATE_SAME_ACCESS)) {
                handle = nullptr;
            }
            break;
        }
        case ChildStream::Kind::Discarded:
            handle = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr);
            break;
        case ChildStream::Kind::File:
            handle = CreateFileW(stream.file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            break;
        case ChildStream::Kind::Captured:
            if (!CreatePipe(&read_end, &handle, &inheritable, 0)) throw std::runtime_error("pipe failed");
            SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
            break;
        }
        if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + stream.file.u8string());
        handles_.push_back(handle);
        return handle;
    }

private:
    std::vector<HANDLE> handles_;
};

// Children are started one at a time, so that no child inherits the
// handles meant for another.
std::mutex start_mutex;

// Reads `pipe` to its end into `text`.
void read_all(HANDLE pipe, std::string& text) {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildStream& output,
                           const ChildStream& errors)
    : process_(std::make_unique<Process>()) {
    const std::wstring program = platform::utf8_to_wide(arguments.front());
    std::wstring command_line = platform::command_line(arguments);
    // A stop request is a console's Ctrl+C, which reaches only processes
    // that share a console with the one that sends it.
    ensure_console();

    const std::lock_guard<std::mutex> lock(start_mutex);
    ChildHandles handles;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE no_pipe = nullptr;
    startup.hStdInput = handles.add(ChildStream::inherited(), 0, no_pipe);
    startup.hStdOutput = handles.add(output, 1, process_->output);
    startup.hStdError = handles.add(errors, 2, process_->errors);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP,
                        nullptr, nullptr, &startup, &started)) {
        const DWORD error = GetLastError();
        close_handle(process_->output);
        close_handle(process_->errors);
        throw std::runtime_error("cannot start " + arguments.front() + " (Windows error " + std::to_string(error) + ")");
    }
    CloseHandle(started.hThread);
    process_->process = started.hProcess;
    process_->id = started.dwProcessId;
}

ChildProcess::~ChildProcess() {
    kill();
    wait();
    close_handle(process_->output);
    close_handle(process_->errors);
}

std::string ChildProcess::read_line(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string& pending = process_->pending;
    for (;;) {
        if (std::optional<std::string> line = take_line(pending)) {
            if (!line->empty() && line->back() == '\r') line->pop_back();
            return *line;
        }
        // An anonymous pipe cannot be waited on: it is looked into until
        // something is there.
        DWORD available = 0;
        if (process_->output == nullptr ||
            !PeekNamedPipe(process_->output, nullptr, 0, nullptr, &available, nullptr)) {
            return {};
        }
        if (available == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        std::string buffer(available, '\0');
        DWORD n = 0;
        if (!ReadFile(process_->output, buffer.data(), available, &n, nullptr)) return {};
        pending.append(buffer, 0, n);
    }
}

std::pair<std::string, std::string> ChildProcess::read_to_end() {
    std::pair<std::string, std::string> texts{std::move(process_->pending), {}};
    process_->pending.clear();
    // The standard error on a thread of its own, so that neither pipe fills.
    std::thread errors;
    if (process_->errors != nullptr) errors = std::thread(read_all, process_->errors, std::ref(texts.second));
    if (process_->output != nullptr) read_all(process_->output, texts.first);
    if (errors.joinable()) errors.join();
    close_handle(process_->output);
    close_handle(process_->errors);
    return texts;
}

int ChildProcess::wait() {
    if (process_->process == nullptr) return -1;
    WaitForSingleObject(process_->process, INFINITE);
    DWORD status = 0;
    const bool known = GetExitCodeProcess(process_->process, &status);
    close_handle(process_->process);
    return known ? static_cast<int>(status) : -1;
}

bool ChildProcess::ended_within(std::chrono::milliseconds limit) const {
    if (process_->process == nullptr) return true;
    return WaitForSingleObject(process_->process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

void ChildProcess::request_stop() {
    // Ctrl+C to the child's process group, which it alone forms. (Ctrl+Break,
    // which a new group never switches off, is an event Wine cannot send.)
    if (process_->process != nullptr) GenerateConsoleCtrlEvent(CTRL_C_EVENT, process_->id);
}

void ChildProcess::kill() {
    if (process_->process != nullptr) TerminateProcess(process_->process, 1);
}

bool has_children_to_reap() { return false; }

}  // namespace quilmora::testing_support

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "common/encoding.h"
#include "common/platform/platform.h"

namespace platform {
namespace {

std::string wide_to_utf8(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

std::string executable_folder() {
    std::wstring buf(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return ".";
    buf.resize(n);
    const std::size_t slash = buf.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return ".";
    return wide_to_utf8(buf.c_str(), static_cast<int>(slash));
}

std::string computer_name() {
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buf, &size)) return {};
    return zel::utf8_left(wide_to_utf8(buf, static_cast<int>(size)), 15);
}

void trim_working_set() {
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    if (process == nullptr) return;
    SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    CloseHandle(process);
}

zel::DateTime local_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return zel::DateTime{{st.wYear, st.wMonth, st.wDay}, {st.wHour, st.wMinute, st.wSecond}};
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

}  // namespace platform

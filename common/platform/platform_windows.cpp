#include <windows.h>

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

}  // namespace platform

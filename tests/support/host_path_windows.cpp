#include <windows.h>

#include <cstring>

#include "tests/support/host_path.h"

namespace quilmora::testing_support {
namespace {

// A function of Wine's kernel32; Windows' own has none of them.
template <typename Function>
Function wine_function(const char* name) {
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(kernel32, name)));
}

// Both give their answer in memory of the process heap; a Unix name is in
// the Unix file-name encoding, UTF-8.
std::optional<std::string> unix_name(const std::wstring& windows) {
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    static const auto function = wine_function<UnixFileName>("wine_get_unix_file_name");
    if (function == nullptr) return std::nullopt;
    char* name = function(windows.c_str());
    if (name == nullptr) return std::nullopt;
    std::string text(name);
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

std::optional<std::wstring> windows_name(const std::string& unix) {
    using DosFileName = WCHAR*(CDECL*)(LPCSTR);
    static const auto function = wine_function<DosFileName>("wine_get_dos_file_name");
    if (function == nullptr) return std::nullopt;
    WCHAR* name = function(unix.c_str());
    if (name == nullptr) return std::nullopt;
    std::wstring text(name);
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

}  // namespace

std::optional<std::string> host_path(const std::filesystem::path& folder) {
    const std::wstring windows = folder.wstring();
    const std::optional<std::string> name = unix_name(windows);
    if (!name) return std::nullopt;
    // Wine names a file of a drive letter through the letter's link in the
    // prefix, "<prefix>/dosdevices/c:/users/...", and the Firebird server
    // takes a file name holding a colon for a server to hand the request on
    // to, which it refuses ("unavailable database"). A new prefix links c:
    // to its folder drive_c: the name is given through that folder once Wine
    // names it back as the same Windows folder.
    constexpr const char kLinks[] = "/dosdevices/";
    const std::size_t links = name->find(kLinks);
    if (links == std::string::npos) return name;
    const std::size_t letter = links + std::strlen(kLinks);
    if (name->size() < letter + 2 || name->at(letter + 1) != ':') return name;
    const std::string through_folder =
        name->substr(0, links) + "/drive_" + name->substr(letter, 1) + name->substr(letter + 2);
    const std::optional<std::wstring> back = windows_name(through_folder);
    if (!back || CompareStringOrdinal(back->c_str(), -1, windows.c_str(), -1, TRUE) != CSTR_EQUAL) {
        return std::nullopt;
    }
    return through_folder;
}

}  // namespace quilmora::testing_support

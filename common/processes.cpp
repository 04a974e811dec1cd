#include "common/processes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/platform/platform.h"

namespace quilmora::common {
namespace {

// Upper case as the store's 8-bit code page (Windows-1252) has it: a to z and
// the accented small letters, so that names compare as the system's file
// names do.
char32_t upper_cp1252(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
        case 0xFF: return 0x178;   // ÿ
        case 0x161: return 0x160;  // š
        case 0x153: return 0x152;  // œ
        case 0x17E: return 0x17D;  // ž
        default: return c;
    }
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    const std::u32string x = utf8_decode(a);
    const std::u32string y = utf8_decode(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](char32_t l, char32_t r) { return upper_cp1252(l) == upper_cp1252(r); });
}

constexpr char kSeparators[] = {platform::kPathSeparator, '/', '\0'};

std::string_view file_name_part(std::string_view path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// `path` without its last part and the separator before it; empty for a bare
// name.
std::string_view folder_part(std::string_view path) {
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Whether the executable `exe` lies in `folder` itself.
bool lies_in(std::string_view exe, std::string_view folder) {
    const std::size_t end = folder.find_last_not_of(kSeparators);
    folder = end == std::string_view::npos ? std::string_view() : folder.substr(0, end + 1);
    return !folder.empty() && same_ignoring_case(folder_part(exe), folder);
}

}  // namespace

int ContaProcessos(std::string_view executableName) {
    const std::vector<std::string> running = platform::running_executables();
    return static_cast<int>(std::count_if(running.begin(), running.end(), [&](const std::string& exe) {
        return same_ignoring_case(file_name_part(exe), executableName);
    }));
}

bool EncerraProcesso(std::string_view executable) {
    const bool fullPath = file_name_part(executable) != executable;
    return platform::end_processes([&](std::string_view exe) {
               return same_ignoring_case(fullPath ? exe : file_name_part(exe), executable);
           }) > 0;
}

std::vector<std::string> programs_running_in(std::string_view folder) {
    std::vector<std::string> found = platform::running_executables();
    found.erase(std::remove_if(found.begin(), found.end(), [&](const std::string& exe) { return !lies_in(exe, folder); }),
                found.end());
    return found;
}

int end_programs_in(std::string_view folder) {
    return platform::end_processes([&](std::string_view exe) { return lies_in(exe, folder); });
}

}  // namespace quilmora::common

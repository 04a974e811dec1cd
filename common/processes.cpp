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

std::string_view file_name_part(std::string_view path) {
    static constexpr char kSeparators[] = {platform::kPathSeparator, '/', '\0'};
    const std::size_t slash = path.find_last_of(kSeparators);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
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

}  // namespace quilmora::common

/*
 * Keeps an INI file as a list of lines and edits single lines in place, so that comments, blank
 * lines and order survive a change. from_bytes settles the encoding and gives parse UTF-8 text;
 * get and set walk the lines while tracking whether they are inside the wanted section; to_bytes
 * writes the lines back in the encoding the file came in.
 */
#include "synchronizer/settings/ini_file.h"

#include "common/encoding.h"

namespace quilmora::settings {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool same_name(std::string_view a, std::string_view b) {
    return common::upper_ascii(trim(a)) == common::upper_ascii(trim(b));
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> section_of(std::string_view line) {
    const std::string_view t = trim(line);
    // The size test keeps front() and back() off an empty view. "[]" passes as a section with an
    // empty name.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
    return t.substr(1, t.size() - 2);
}

bool key_matches(std::string_view line, std::string_view key) {
    const std::size_t eq = line.find('=');
    return eq != std::string_view::npos && same_name(line.substr(0, eq), key);
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ini.lines_.emplace_back(line);
        // A final line break adds no empty line: "a\r\nb" and "a\r\nb\r\n" both give two lines,
        // and render ends both with a break.
        start = end + 1;
    }
    return ini;
}

IniFile IniFile::from_bytes(std::string_view bytes) {
    const bool utf8 = bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark;
    // A byte that is no UTF-8 in a file marked as UTF-8 reads as U+FFFD.
    IniFile ini = parse(utf8 ? common::utf8_encode(common::utf8_decode(bytes.substr(kUtf8Mark.size())))
                             : common::cp1252_to_utf8(bytes));
    ini.utf8_with_mark_ = utf8;
    return ini;
}

std::string IniFile::to_bytes() const {
    return utf8_with_mark_ ? std::string(kUtf8Mark) + render() : common::utf8_to_cp1252(render());
}

std::optional<std::string> IniFile::get(std::string_view section, std::string_view key) const {
    bool inside = false;
    for (const std::string& line : lines_) {
        if (const auto name = section_of(line)) {
            // Evaluated at each section line, so a section that appears twice is searched in both
            // places and the first matching key wins.
            inside = same_name(*name, section);
        } else if (inside && key_matches(line, key)) {
            // Only the first equals sign separates, so "k = a=b" gives "a=b".
            return std::string(trim(std::string_view(line).substr(line.find('=') + 1)));
        }
    }
    return std::nullopt;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string clean(value);
    for (char& c : clean) {
        // A line break inside the value would become a separate line when the file is next parsed,
        // and could pass for a key or a section.
        if (c == '\r' || c == '\n') c = ' ';
    }
    bool inside = false;
    std::optional<std::size_t> section_end;  // index after the last line of the section
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = section_of(lines_[i])) {
            // Only the first section of that name is searched. A key added there comes before any
            // in a later one, so get finds the new value.
            if (inside) break;
            inside = same_name(*name, section);
            if (inside) section_end = i + 1;
        } else if (inside) {
            if (key_matches(lines_[i], key)) {
                const std::string_view line = lines_[i];
                // The key keeps the spelling it has in the file, not that of the argument, and
                // loses the blanks around it.
                lines_[i] = std::string(trim(line.substr(0, line.find('=')))) + "=" + clean;
                return;
            }
            // Blank lines do not move the insertion point. With "[A]", "x=1", "" and "[B]", a new
            // key of A goes in at index 2, ahead of the blank line.
            if (!trim(lines_[i]).empty()) section_end = i + 1;
        }
    }
    const std::string entry = std::string(key) + "=" + clean;
    if (section_end) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*section_end), entry);
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(entry);
    }
}

std::string IniFile::render() const {
    std::string out;
    for (const std::string& line : lines_) out += line + "\r\n";
    return out;
}

}  // namespace quilmora::settings

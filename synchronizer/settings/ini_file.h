#pragma once
// A Windows INI text held as its lines, so that a save replaces the program's
// keys in place and keeps every other line (other programs' keys, comments,
// other sections) as it was, in its order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::settings {

class IniFile {
public:
    // Lines may end in CR LF or LF.
    static IniFile parse(std::string_view text);

    // The file's bytes: Windows-1252 text, or UTF-8 text when they start with
    // the UTF-8 byte-order mark (Notepad writes one when it saves as UTF-8).
    static IniFile from_bytes(std::string_view bytes);
    // The lines as bytes of the same form the file was read in: the mark and
    // UTF-8 when it had one, Windows-1252 otherwise.
    std::string to_bytes() const;

    // Section and key names are matched without regard to letter case (a to z);
    // the value is returned without the blanks around it. The first match wins.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;

    // Replaces the value of the first matching key in place, keeping the key's
    // spelling; appends the key at the end of the section, or the section at
    // the end of the text, when missing. Line breaks in the value become blanks
    // so that a value can never add lines of its own.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // The lines joined and ended by CR LF.
    std::string render() const;

private:
    std::vector<std::string> lines_;
    bool utf8_with_mark_ = false;
};

}  // namespace quilmora::settings

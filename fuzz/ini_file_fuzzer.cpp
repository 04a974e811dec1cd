// The settings file (configAPI.ini) as the installer or another program may
// have left it, read, changed by one key and written back the way the
// settings store does: Windows-1252 bytes on disk (UTF-8 after a byte-order
// mark, kept when written), UTF-8 inside.
//
// Input, texts separated by "\f": the file's bytes, the value to set, and a
// byte choosing the key and section among the program's own. Properties: a
// value set reads back (line breaks as blanks, without the blanks around
// it), also once written and read again; writing and reading again keeps
// every line, so every key; setting one key changes no other key's value.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "fuzz/fuzz_support.h"
#include "synchronizer/settings/ini_file.h"
#include "synchronizer/settings/settings.h"

using namespace quilmora;

namespace {

using fuzzing::require;
using settings::IniFile;

// The program's keys, and spellings the file may use for them.
const char* const kKeys[] = {"PATH ARDEVA", "IDEMRPESA", "IDLOCAL",      "USUARIO",       "SENHA",
                             "URLBASE",     "URLBASE2",  "timerProm",    "timerVenda",    "chkGetPromo",
                             "DataUltFecha", "SENHABD",  "usuariobd",    " Senha ",       "edtApelidoEmp"};
const char* const kSections[] = {settings::kSettingsSection, "conf", " CONF ", "OUTRA"};

std::string trim(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    return text.substr(start);
}

std::string name_of(const std::string& text) { return common::upper_ascii(trim(text)); }

// The file as the settings store writes it and reads it back.
IniFile written_and_read(const IniFile& ini) { return IniFile::from_bytes(ini.to_bytes()); }

// Every section and key name the text spells, paired: the names whose values
// must survive.
std::vector<std::pair<std::string, std::string>> names_in(const std::string& text) {
    std::set<std::string> sections{settings::kSettingsSection};
    std::set<std::string> keys;
    std::size_t start = 0;
    while (start < text.size() && sections.size() + keys.size() < 40) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            sections.insert(line.substr(1, line.size() - 2));
        } else if (line.find('=') != std::string::npos) {
            keys.insert(line.substr(0, line.find('=')));
        }
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& section : sections) {
        for (const std::string& key : keys) names.emplace_back(section, key);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::Texts texts(data, size);
    const bool utf8 = texts[0].rfind("\xEF\xBB\xBF", 0) == 0;
    const unsigned choice = texts[2].empty() ? 0u : static_cast<unsigned char>(texts[2][0]);
    const std::string key = kKeys[choice % std::size(kKeys)];
    const std::string section = kSections[(choice / std::size(kKeys)) % std::size(kSections)];
    // What the settings form hands over is UTF-8.
    const std::string value = fuzzing::as_json_reads(texts[1]);

    IniFile ini = IniFile::from_bytes(texts[0]);
    const std::string text = ini.render();
    require(written_and_read(ini).render() == text, "writing and reading the file again changed its lines", text);
    require((ini.to_bytes().rfind("\xEF\xBB\xBF", 0) == 0) == utf8, "writing the file changed its byte-order mark",
            text);

    const auto names = names_in(text);
    std::vector<std::optional<std::string>> before;
    for (const auto& [s, k] : names) before.push_back(ini.get(s, k));

    ini.set(section, key, value);
    std::string expected = value;
    for (char& c : expected) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    expected = trim(expected);
    require(ini.get(section, key) == expected, "a value set does not read back", ini.render());
    const IniFile again = written_and_read(ini);
    require(again.get(section, key) == (utf8 ? expected : common::cp1252_substitute(expected)),
            "a value set does not read back from the written file", ini.render());

    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto& [s, k] = names[i];
        if (name_of(s) == name_of(section) && name_of(k) == name_of(key)) continue;
        require(ini.get(s, k) == before[i], "setting " + key + " changed the value of " + k, ini.render());
        require(again.get(s, k) == before[i], "writing the file changed the value of " + k, again.render());
    }
    return 0;
}

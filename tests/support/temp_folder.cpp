/*
 * Gives tests a folder of their own and the files to put in it. TempFolder owns the folder from
 * constructor to destructor; read_file and write_file move raw bytes, with no line end
 * translation, so a test can compare them exactly. Settings go from store_settings, which lists
 * the keys, through settings_text, which encodes them, to write_settings.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "common/encoding.h"
#include "common/platform/platform.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::testing_support {

TempFolder::TempFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("quilmora-test-" + std::to_string(rd()));
        // False means the name is already taken, and another number is tried; other failures
        // throw.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have taken rights away from the folder, which would stop the removal. The
    // error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::with_separator() const { return path_.u8string() + platform::kPathSeparator; }

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string settings_text(const SettingsLines& keys) {
    std::string text = std::string("[") + settings::kSettingsSection + "]\r\n";
    for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
    // The text is put together in UTF-8 and converted once, as a whole.
    return common::utf8_to_cp1252(text);
}

void write_settings(const std::filesystem::path& folder, const SettingsLines& keys) {
    write_file(folder / settings::kSettingsFileName, settings_text(keys));
}

SettingsLines store_settings(const std::string& database, const std::string& user, const std::string& password,
                             const std::string& base_url, SettingsLines first) {
    // The store's keys go behind the caller's because the first place of a key counts: with
    // USUARIO "ana" in `first`, the later "loja" has no effect.
    first.insert(first.end(), {{"PATH ARDEVA", database},
                               {"USUARIOBD", user},
                               {"SENHABD", password},
                               {"IDEMRPESA", "5"},
                               {"IDLOCAL", "1"},
                               {"USUARIO", "loja"},
                               {"SENHA", "senha"},
                               {"URLBASE", base_url}});
    return first;
}

}  // namespace quilmora::testing_support

#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quilmora::testing_support {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as the program sees its own folder: UTF-8, ending in the
    // system's separator.
    std::string with_separator() const;

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

// Keys of the synchronizer's settings file and their values (UTF-8), in the
// order they are written. A key given twice counts at its first place.
using SettingsLines = std::vector<std::pair<std::string, std::string>>;

// The bytes of a settings file as the store's installer and its Windows
// computers leave it: the section [CONF] and a "key=value" line for each of
// `keys`, in Windows-1252, every line ended by CR LF.
std::string settings_text(const SettingsLines& keys);
// Writes settings_text(keys) as configAPI.ini in `folder`, replacing the file.
void write_settings(const std::filesystem::path& folder, const SettingsLines& keys);

// The settings of the test store (company 5, store 1, user "loja") on
// `database` and the service at `base_url`, after `first`: a key given there
// counts over the store's.
SettingsLines store_settings(const std::string& database, const std::string& user, const std::string& password,
                             const std::string& base_url, SettingsLines first = {});

}  // namespace quilmora::testing_support

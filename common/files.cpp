#include "common/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/platform/platform.h"

namespace quilmora::common {
namespace {

namespace fs = std::filesystem;

fs::path native(const std::string& path) { return fs::u8path(path); }

// The temporary file beside `path` that replace_file writes and renames.
std::string temporary_of(const std::string& path) { return path + ".tmp"; }

// A folder in its place stays: replace_file removes only a file or a link there.
bool folder_in_the_way(const std::string& temp) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(native(temp), ec));
}

bool write_with(const std::string& path, std::string_view bytes, std::ios::openmode mode) {
    std::ofstream out(native(path), std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(native(path), std::ios::binary);
    if (!in) return std::nullopt;
    // read() turns a failure of the system's read (a folder in the file's
    // place) into the bad state instead of an exception.
    std::string bytes;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write_file(const std::string& path, std::string_view bytes) { return write_with(path, bytes, std::ios::trunc); }

bool append_to_file(const std::string& path, std::string_view bytes) {
    return write_with(path, bytes, std::ios::app);
}

bool replace_file(const std::string& path, std::string_view bytes, std::string* reason) {
    const std::string temp = temporary_of(path);
    std::error_code ec;
    // A temporary file (or link) left by a write that was cut short goes
    // first: the new one is made afresh, private and with the owner of the
    // file it replaces, and given that file's permissions once written (a
    // settings file readable by its owner alone stays so, a read-only one is
    // written all the same). A folder in its place stays, and the file cannot
    // be replaced.
    if (!folder_in_the_way(temp)) fs::remove(native(temp), ec);
    if (!platform::create_file_like(temp, path) || !write_file(temp, bytes)) {
        fs::remove(native(temp), ec);
        if (reason) reason->clear();
        return false;
    }
    const fs::file_status replaced = fs::status(native(path), ec);
    if (fs::exists(replaced)) fs::permissions(native(temp), replaced.permissions(), ec);
    fs::rename(native(temp), native(path), ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(native(temp), ignored);
        if (reason) *reason = ec.message();
        return false;
    }
    return true;
}

bool may_replace_file(const std::string& path) {
    return !folder_in_the_way(temporary_of(path)) && platform::may_replace_in_folder(path);
}

bool file_exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(native(path), ec);
}

bool is_folder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(native(path), ec);
}

bool remove_file(const std::string& path) {
    std::error_code ec;
    return fs::remove(native(path), ec);
}

bool make_folder(const std::string& path) {
    std::error_code ec;
    return fs::create_directory(native(path), ec);
}

std::vector<FolderEntry> list_folder(const std::string& path) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    for (fs::directory_iterator entry(native(path), ec), end; !ec && entry != end; entry.increment(ec)) {
        std::error_code kind;
        entries.push_back({entry->path().filename().u8string(), entry->is_directory(kind)});
    }
    return entries;
}

}  // namespace quilmora::common

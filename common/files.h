#pragma once
// Every file and folder the programs read or write goes through these
// functions. Paths are UTF-8 everywhere in the program; here they become the
// system's own (wide-character paths on Windows), so a folder named
// "Loja Sincronização" works whatever code page the computer uses.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::common {

// The whole content of a file; nothing when it cannot be read (a missing file
// included).
std::optional<std::string> read_file(const std::string& path);

// Writes `bytes` as the whole file, replacing what it held; false when it
// cannot be written.
bool write_file(const std::string& path, std::string_view bytes);

// Appends `bytes` to the file, made when missing; false when it cannot be
// written.
bool append_to_file(const std::string& path, std::string_view bytes);

// Replaces the file through a temporary file beside it and a rename, so it is
// never left half written. The new file keeps the permission bits, owner and
// group of the old one as far as the system lets (platform::create_file_like).
// False when it cannot be replaced (the file is then as it was), with the
// system's reason in `reason` when it gave one.
bool replace_file(const std::string& path, std::string_view bytes, std::string* reason = nullptr);

// Whether replace_file could replace the file now, as far as can be told
// without writing anything: nothing stands in its temporary file's place, and
// the system lets this program replace files in the folder
// (platform::may_replace_in_folder).
bool may_replace_file(const std::string& path);

bool file_exists(const std::string& path);
bool is_folder(const std::string& path);

// Deletes a file; false when there was none or it cannot be deleted.
bool remove_file(const std::string& path);

// Makes one folder level; false when it exists already or cannot be made.
bool make_folder(const std::string& path);

struct FolderEntry {
    std::string name;  // without the folder
    bool is_folder = false;
};

// The entries of a folder, in no particular order; none when it cannot be
// read.
std::vector<FolderEntry> list_folder(const std::string& path);

}  // namespace quilmora::common

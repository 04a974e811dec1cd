#pragma once
// The name a folder of the test has on the machine the tests run on, which is
// what a server beside the tests (the Firebird test server) must be told.
// host_path_posix.cpp and host_path_windows.cpp implement it.

#include <filesystem>
#include <optional>
#include <string>

namespace quilmora::testing_support {

// The path (UTF-8) of `folder`, an existing folder, on the machine the tests
// run on: on POSIX the path itself; under Wine the Unix path Wine keeps the
// folder at (kernel32's wine_get_unix_file_name), since the servers the tests
// use run on the Linux machine, outside Wine. None on Windows without Wine,
// where no Linux machine holds the folder.
std::optional<std::string> host_path(const std::filesystem::path& folder);

}  // namespace quilmora::testing_support

#pragma once
// Reading the files of the data folder, which a test may rewrite at any time.

#include <filesystem>
#include <optional>
#include <string>

namespace quilmora::testservice {

// The whole file, or nothing when it does not exist.
std::optional<std::string> read_data_file(const std::filesystem::path& file);

}  // namespace quilmora::testservice

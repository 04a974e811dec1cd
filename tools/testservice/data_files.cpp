/*
 * Reads a file whole in binary mode, so line endings arrive unchanged.
 */
#include "tools/testservice/data_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quilmora::testservice {

std::optional<std::string> read_data_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Only a file that is absent counts as nothing; one that exists but cannot be opened is an
        // error.
        if (!std::filesystem::exists(file)) return std::nullopt;
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quilmora::testservice

/*
 * Returns the folder's own path as UTF-8, never an empty optional.
 */
#include "tests/support/host_path.h"

namespace quilmora::testing_support {

std::optional<std::string> host_path(const std::filesystem::path& folder) { return folder.u8string(); }

}  // namespace quilmora::testing_support

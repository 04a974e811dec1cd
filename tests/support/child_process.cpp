/*
 * Cuts one whole line off the front of a buffer, leaving an unfinished line there for later
 * output.
 */
#include "tests/support/child_process.h"

namespace quilmora::testing_support {

std::optional<std::string> take_line(std::string& pending) {
    const std::size_t end = pending.find('\n');
    if (end == std::string::npos) return std::nullopt;
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    return line;
}

}  // namespace quilmora::testing_support

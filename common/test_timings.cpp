/*
 * Reads a positive number from an environment variable in builds that define
 * QUILMORA_TEST_TIMINGS; other builds always get nothing.
 */
#include "common/test_timings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace quilmora::common {

std::optional<long> test_timing([[maybe_unused]] const char* name) {
#ifdef QUILMORA_TEST_TIMINGS
    if (const char* text = std::getenv(name)) {
        const char* end = text + std::strlen(text);
        long value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        // The whole text must be the number: "250" gives 250, while "250ms", "0" or an overflow
        // gives nothing.
        if (error == std::errc() && stop == end && value > 0) return value;
    }
#endif
    return std::nullopt;
}

}  // namespace quilmora::common

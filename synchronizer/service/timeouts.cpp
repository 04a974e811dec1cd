#include "synchronizer/service/timeouts.h"

#include <cstdlib>
#include <exception>
#include <string>

namespace quilmora::service {

Timeouts post_timeouts() {
#ifdef QUILMORA_TEST_TIMINGS
    if (const char* seconds = std::getenv("QUILMORA_TEST_POST_TIMEOUT")) {
        try {
            const long value = std::stol(seconds);
            if (value > 0) return {kConnectTimeout, std::chrono::seconds(value)};
        } catch (const std::exception&) {
        }
    }
#endif
    return kPostTimeouts;
}

}  // namespace quilmora::service

/*
 * Picks the limits of a post: a test timing replaces only the whole-request limit, and the connect
 * limit stays.
 */
#include "synchronizer/service/timeouts.h"

#include "common/test_timings.h"

namespace quilmora::service {

Timeouts post_timeouts() {
    if (const auto seconds = common::test_timing("QUILMORA_TEST_POST_TIMEOUT")) {
        return {kConnectTimeout, std::chrono::seconds(*seconds)};
    }
    return kPostTimeouts;
}

}  // namespace quilmora::service

#include "synchronizer/service/timeouts.h"

#include "common/test_timings.h"

namespace service {

Timeouts post_timeouts() {
    if (const auto seconds = zel::test_timing("QUILMORA_TEST_POST_TIMEOUT")) {
        return {kConnectTimeout, std::chrono::seconds(*seconds)};
    }
    return kPostTimeouts;
}

}  // namespace service

/*
 * Reads the system's clocks, the local time through the platform layer and the two counters
 * through std::chrono, and cuts the counters to whole seconds.
 */
#include "common/clock.h"

#include <chrono>

#include "common/platform/platform.h"

namespace quilmora::common {

DateTime SystemClock::now() const { return platform::local_now(); }

std::int64_t SystemClock::monotonic_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::utc_seconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace quilmora::common

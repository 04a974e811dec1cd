#pragma once
// Whole seconds: the time of day when the program started plus the seconds
// passed since, so it reads like the time of day plus 86400 for every
// midnight passed and never goes back while the program runs. It moves with
// a monotonic clock: when the computer's clock is set back an hour or a day
// (a time-zone or NTP correction, a wrong date mended), an interval still
// lasts as long as it says. The synchronizer's scheduler and the guardian's
// supervision both count in it.

#include <cstdint>

#include "common/clock.h"

namespace quilmora::common {

class SchedulerClock {
public:
    explicit SchedulerClock(const Clock& clock)
        : clock_(clock), start_(clock.now().time.seconds_of_day()), start_monotonic_(clock.monotonic_seconds()) {}

    // The clock it reads the time from.
    const Clock& clock() const { return clock_; }

    std::int64_t now() const { return start_ + (clock_.monotonic_seconds() - start_monotonic_); }

private:
    const Clock& clock_;
    std::int64_t start_;
    std::int64_t start_monotonic_;
};

}  // namespace quilmora::common

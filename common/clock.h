#pragma once
// The one way the program reads the time, so that tests can run a tick at
// 23:59:40, cross midnight or step the clock back without waiting. Intervals
// are measured on a monotonic clock, which no correction of the computer's
// clock moves; the wall clock decides only dates and times of day.

#include <cstdint>

#include "common/dates.h"

namespace quilmora::common {

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time of day, to the second (the wall clock:
    // it steps when the computer's clock is set).
    virtual DateTime now() const = 0;
    // Whole seconds of a clock that never steps; only differences count.
    virtual std::int64_t monotonic_seconds() const = 0;
    // Seconds since 1970-01-01 00:00 UTC on the wall clock, to compare with
    // another computer's time.
    virtual std::int64_t utc_seconds() const = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
    std::int64_t monotonic_seconds() const override;
    std::int64_t utc_seconds() const override;
};

}  // namespace quilmora::common

#pragma once
// Whole seconds: the time of day plus 86400 for every midnight passed since the
// program started, so it never goes back while the program runs. The
// synchronizer's scheduler and the guardian's supervision both count in it.

#include <cstdint>

#include "common/clock.h"

namespace zel {

class SchedulerClock {
public:
    explicit SchedulerClock(const Clock& clock) : clock_(clock), start_(clock.now().date) {}

    // The clock it reads the time from.
    const Clock& clock() const { return clock_; }

    std::int64_t now() const {
        const DateTime t = clock_.now();
        return t.time.seconds_of_day() + 86400 * (t.date.serial() - start_.serial());
    }

private:
    const Clock& clock_;
    Date start_;
};

}  // namespace zel

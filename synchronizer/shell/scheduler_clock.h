#pragma once
// Whole seconds: the time of day plus 86400 for every midnight passed since the
// program started, so it never goes back while the program runs.

#include <cstdint>

#include "common/clock.h"

namespace shell {

class SchedulerClock {
public:
    explicit SchedulerClock(const zel::Clock& clock) : clock_(clock), start_(clock.now().date) {}

    // The clock it reads the time from.
    const zel::Clock& clock() const { return clock_; }

    std::int64_t now() const {
        const zel::DateTime t = clock_.now();
        return t.time.seconds_of_day() + 86400 * (t.date.serial() - start_.serial());
    }

private:
    const zel::Clock& clock_;
    zel::Date start_;
};

}  // namespace shell

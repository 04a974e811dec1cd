#include "common/scheduler_clock.h"

#include <gtest/gtest.h>

#include "tests/support/manual_clock.h"

namespace zel {
namespace {

using testing_support::at;
using testing_support::ManualClock;

TEST(SchedulerClock, TimeOfDayPlusADayForEveryMidnightSinceTheStart) {
    ManualClock clock(at(2020, 12, 31, 23, 59, 30));
    const SchedulerClock scheduler(clock);
    EXPECT_EQ(scheduler.now(), 86370);
    clock.advance(40);  // a new year
    EXPECT_EQ(scheduler.now(), 86410);
    clock.set(at(2021, 3, 1, 0, 0, 5));  // past the end of February, 60 days later
    EXPECT_EQ(scheduler.now(), 60 * 86400 + 5);
}

}  // namespace
}  // namespace zel

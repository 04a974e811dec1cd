#include "common/scheduler_clock.h"

#include <gtest/gtest.h>

#include "tests/support/manual_clock.h"

namespace quilmora::common {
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

// The computer's clock set forward or back, before or across midnight: the
// scheduler clock counts the seconds that really passed, so an interval lasts
// as long as it says and a due time set before the step comes when it should.
TEST(SchedulerClock, AStepOfTheComputersClockChangesNoInterval) {
    struct Case {
        const char* name;
        DateTime start;
        long long step;
    };
    const Case cases[] = {
        {"an hour back", at(2021, 3, 5, 10, 0, 0), -3600},
        {"an hour forward", at(2021, 3, 5, 10, 0, 0), 3600},
        {"a day back", at(2021, 3, 5, 10, 0, 0), -86400},
        {"a day forward", at(2021, 3, 5, 10, 0, 0), 86400},
        {"an hour back across midnight", at(2021, 3, 6, 0, 30, 0), -3600},
        {"an hour forward across midnight", at(2021, 3, 5, 23, 30, 0), 3600},
        {"a day back across midnight", at(2021, 3, 5, 23, 59, 30), -86400},
    };
    for (const Case& c : cases) {
        ManualClock clock(c.start);
        const SchedulerClock scheduler(clock);
        const std::int64_t started = scheduler.now();
        EXPECT_EQ(started, c.start.time.seconds_of_day()) << c.name;
        clock.advance(20);
        clock.step(c.step);
        EXPECT_EQ(scheduler.now(), started + 20) << c.name;
        clock.advance(70);
        EXPECT_EQ(scheduler.now(), started + 90) << c.name;
    }
}

}  // namespace
}  // namespace quilmora::common

/*
 * Moves a hand-driven wall clock and reports passing time to a follower. A step enters both now_
 * and stepped_, so their difference, which the follower receives, stays the same.
 */
#include "tests/support/manual_clock.h"

#include <utility>

namespace quilmora::testing_support {

void ManualClock::set(common::DateTime value) {
    now_ = value;
    time_passed();
}

void ManualClock::advance(long long seconds) {
    move(seconds);
    time_passed();
}

void ManualClock::move(long long seconds) {
    long long total = now_.time.seconds_of_day() + seconds;
    long long days = total / 86400;
    total %= 86400;
    // Division truncates toward zero, so going back past midnight leaves a negative remainder:
    // 00:00:10 moved by -20 gives -10, which becomes 86390 (23:59:50) of the day before.
    if (total < 0) {
        total += 86400;
        --days;
    }
    now_.date = now_.date.add_days(days);
    now_.time = {static_cast<int>(total / 3600), static_cast<int>(total % 3600 / 60), static_cast<int>(total % 60)};
}

void ManualClock::step(long long seconds) {
    move(seconds);
    stepped_ += seconds;
}

void ManualClock::keep_in_step(std::function<void(std::int64_t utc)> follow) {
    follow_ = std::move(follow);
    time_passed();
}

void ManualClock::time_passed() const {
    if (follow_) follow_(utc_seconds() - stepped_);
}

common::DateTime at(int year, int month, int day, int hour, int minute, int second) {
    return common::DateTime{{year, month, day}, {hour, minute, second}};
}

}  // namespace quilmora::testing_support

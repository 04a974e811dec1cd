#pragma once

#include <cstdint>
#include <functional>

#include "common/clock.h"

namespace quilmora::testing_support {

// A clock that stands still until the test moves it. Moving it with set() or
// advance() is time passing (or, moved back, time undone): the monotonic
// clock moves with it. step() is the computer's clock being set: only the
// wall clock moves.
class ManualClock final : public common::Clock {
public:
    // `utc_offset_seconds`: local time minus UTC (-3 h in the stores' time zone).
    explicit ManualClock(common::DateTime start, std::int64_t utc_offset_seconds = -3 * 3600)
        : now_(start), utc_offset_(utc_offset_seconds) {}

    common::DateTime now() const override { return now_; }
    std::int64_t monotonic_seconds() const override { return common::seconds_since_1970(now_) - stepped_; }
    std::int64_t utc_seconds() const override { return common::seconds_since_1970(now_) - utc_offset_; }

    void set(common::DateTime value);
    // Moves the clock forward by whole seconds, across midnight if need be.
    void advance(long long seconds);
    // The computer's clock is set `seconds` forward (back when negative);
    // intervals measured meanwhile do not change.
    void step(long long seconds);

    // Calls `follow` with the true time (seconds since 1970 UTC) now and
    // whenever time passes (set, advance), never when the computer's clock is
    // stepped: for a clock elsewhere that keeps the true time, the test
    // service's.
    void keep_in_step(std::function<void(std::int64_t utc)> follow);

private:
    // Moves the wall clock alone.
    void move(long long seconds);
    void time_passed() const;

    common::DateTime now_;
    std::int64_t utc_offset_;
    std::int64_t stepped_ = 0;
    std::function<void(std::int64_t)> follow_;
};

common::DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace quilmora::testing_support

#pragma once

#include "common/clock.h"

namespace testing_support {

// A clock that stands still until the test moves it.
class ManualClock final : public zel::Clock {
public:
    explicit ManualClock(zel::DateTime start) : now_(start) {}
    zel::DateTime now() const override { return now_; }
    void set(zel::DateTime value) { now_ = value; }
    // Moves the clock forward by whole seconds, across midnight if need be.
    void advance(long long seconds);

private:
    zel::DateTime now_;
};

zel::DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace testing_support

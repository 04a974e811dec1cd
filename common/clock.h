#pragma once
// The one way the program reads the local date and time, so that tests can
// run a tick at 23:59:40 or cross midnight without waiting.

#include "common/dates.h"

namespace zel {

class Clock {
public:
    virtual ~Clock() = default;
    // The current local date and time of day, to the second.
    virtual DateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
};

}  // namespace zel

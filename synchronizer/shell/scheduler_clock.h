#pragma once
// The scheduler counts in the clock both programs share.

#include "common/scheduler_clock.h"

namespace shell {

using SchedulerClock = zel::SchedulerClock;

}  // namespace shell

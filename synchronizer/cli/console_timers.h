#pragma once
// The scheduler's timers for the console runner: a switch and an interval
// that the runner's loop reads.

#include "synchronizer/shell/jobs.h"

namespace cli {

class ConsoleTimers final : public shell::TimerControl {
public:
    void habilTimer(bool HabilitaIn) override { enabled_ = HabilitaIn; }
    void set_tick_interval(int milliseconds) override { interval_ms_ = milliseconds; }

    bool enabled() const { return enabled_; }
    int interval_ms() const { return interval_ms_; }

private:
    bool enabled_ = false;
    int interval_ms_ = shell::kFirstTickMilliseconds;
};

}  // namespace cli

#pragma once
// The timers of the console runner: the scheduler tick and the ping answer as
// two deadlines on a monotonic millisecond count, which the runner's loop asks
// what is due. Like a window's timers, switching them on starts both
// intervals anew, and nothing is due while they are off.

#include <cstdint>
#include <functional>

#include "synchronizer/scheduler/jobs.h"

namespace quilmora::cli {

class ConsoleTimers final : public scheduler::TimerControl {
public:
    using Milliseconds = std::int64_t;
    // Milliseconds of a clock that never goes back.
    using MonotonicClock = std::function<Milliseconds()>;

    enum class Due { Nothing, Tick, Ping };

    // `now` by default reads the system's steady clock.
    explicit ConsoleTimers(MonotonicClock now = {});

    void habilTimer(bool HabilitaIn) override;
    void habilPing(bool HabilitaIn) override;
    // Changing the interval of a running timer starts it anew.
    void set_tick_interval(int milliseconds) override;

    // The timer whose interval has run out, the tick before the ping; that
    // timer's interval starts anew. Nothing while the timers are off.
    Due take_due();

private:
    MonotonicClock now_;
    bool tick_enabled_ = false;
    bool ping_enabled_ = false;
    int interval_ms_ = scheduler::kFirstTickMilliseconds;
    Milliseconds tick_at_ = 0;
    Milliseconds ping_at_ = 0;
};

}  // namespace quilmora::cli

/*
 * Keeps both timers as deadlines that take_due compares with the clock, handing out at most one
 * per call.
 */
#include "synchronizer/cli/console_timers.h"

#include <chrono>

namespace quilmora::cli {
namespace {

ConsoleTimers::Milliseconds steady_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ConsoleTimers::ConsoleTimers(MonotonicClock now) : now_(now ? std::move(now) : steady_now) {}

void ConsoleTimers::habilTimer(bool HabilitaIn) {
    tick_enabled_ = HabilitaIn;
    if (HabilitaIn) tick_at_ = now_() + interval_ms_;
    habilPing(HabilitaIn);
}

void ConsoleTimers::habilPing(bool HabilitaIn) {
    ping_enabled_ = HabilitaIn;
    if (HabilitaIn) ping_at_ = now_() + scheduler::kPingMilliseconds;
}

void ConsoleTimers::set_tick_interval(int milliseconds) {
    interval_ms_ = milliseconds;
    if (tick_enabled_) tick_at_ = now_() + interval_ms_;
}

ConsoleTimers::Due ConsoleTimers::take_due() {
    const Milliseconds now = now_();
    // With both run out, the tick goes first and ping_at_ is left alone for a later call.
    if (tick_enabled_ && now >= tick_at_) {
        // Counted from now, not from the old deadline, so missed intervals are not made up: due at
        // 30000 but taken at 95000 with a 30000 interval, the next is 125000.
        tick_at_ = now + interval_ms_;
        return Due::Tick;
    }
    if (ping_enabled_ && now >= ping_at_) {
        ping_at_ = now + scheduler::kPingMilliseconds;
        return Due::Ping;
    }
    return Due::Nothing;
}

}  // namespace quilmora::cli

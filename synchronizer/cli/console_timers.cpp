#include "synchronizer/cli/console_timers.h"

#include <chrono>

namespace cli {
namespace {

ConsoleTimers::Milliseconds steady_now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ConsoleTimers::ConsoleTimers(MonotonicClock now) : now_(now ? std::move(now) : steady_now) {}

void ConsoleTimers::habilTimer(bool HabilitaIn) {
    enabled_ = HabilitaIn;
    if (!enabled_) return;
    const Milliseconds now = now_();
    tick_at_ = now + interval_ms_;
    ping_at_ = now + shell::kPingMilliseconds;
}

void ConsoleTimers::set_tick_interval(int milliseconds) {
    interval_ms_ = milliseconds;
    if (enabled_) tick_at_ = now_() + interval_ms_;
}

ConsoleTimers::Due ConsoleTimers::take_due() {
    if (!enabled_) return Due::Nothing;
    const Milliseconds now = now_();
    if (now >= tick_at_) {
        tick_at_ = now + interval_ms_;
        return Due::Tick;
    }
    if (now >= ping_at_) {
        ping_at_ = now + shell::kPingMilliseconds;
        return Due::Ping;
    }
    return Due::Nothing;
}

}  // namespace cli

/*
 * Turns what the timers report as due into a call on the app's core, one piece of work per call;
 * nothing due counts as success.
 */
#include "synchronizer/cli/console_runner.h"

namespace quilmora::cli {

bool ConsoleRunner::tick() {
    app_.core().coleta_Url_Base();
    return app_.core().timerGeralTimer();
}

bool ConsoleRunner::run_due(ConsoleTimers& timers) {
    switch (timers.take_due()) {
    case ConsoleTimers::Due::Tick: return tick();
    case ConsoleTimers::Due::Ping: return app_.core().timerPingTimer();
    case ConsoleTimers::Due::Nothing: break;
    }
    return true;
}

}  // namespace quilmora::cli

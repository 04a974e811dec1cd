#pragma once
// The scheduler of quilmora-sync: the synchronizer's ticks driven by a plain
// loop instead of a window's timer.

#include "synchronizer/app/synchronizer_app.h"
#include "synchronizer/cli/console_timers.h"

namespace quilmora::cli {

class ConsoleRunner {
public:
    explicit ConsoleRunner(app::SynchronizerApp& app) : app_(app) {}

    // One scheduler tick; false when a job ended on an error it does not
    // handle. Without a window there is no activation that would take up the
    // base URL chosen after a server error, so every tick first chooses the
    // base URL again.
    bool tick();

    // Runs what `timers` say is due: the scheduler tick, or the answer to the
    // guardian's ping; false when it ended on an error.
    bool run_due(ConsoleTimers& timers);

    // Reads the settings file again, as an activation of the main window does.
    void reload() { app_.core().FormActivate(); }

private:
    app::SynchronizerApp& app_;
};

}  // namespace quilmora::cli

#include "synchronizer/cli/console_runner.h"

namespace cli {

bool ConsoleRunner::tick() {
    app_.core().coleta_Url_Base();
    return app_.core().timerGeralTimer();
}

}  // namespace cli

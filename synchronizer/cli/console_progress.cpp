/*
 * Drops, rather than queues, a progress text that comes within a second of the last one printed.
 */
#include "synchronizer/cli/console_progress.h"

namespace quilmora::cli {

ConsoleProgress::ConsoleProgress(std::ostream& out, std::function<Milliseconds()> now)
    : out_(out), now_(std::move(now)) {}

void ConsoleProgress::show(const std::string& texto) {
    if (texto.empty()) return;
    const Milliseconds now = now_();
    // printed_ lets the first text through even while the clock still reads under 1000.
    if (printed_ && now - last_ < 1000) return;
    printed_ = true;
    last_ = now;
    out_ << texto << std::endl;
}

}  // namespace quilmora::cli

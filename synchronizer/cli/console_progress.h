#pragma once
// How far the job in progress has come, printed by quilmora-sync on a
// terminal: at most once a second, so a fast job does not flood it. Nothing
// is printed when the output is not a terminal (a file, a pipe, a service's
// journal), which holds the activity entries alone.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace quilmora::cli {

class ConsoleProgress {
public:
    using Milliseconds = std::int64_t;
    // `now`: milliseconds of a clock that never goes back.
    ConsoleProgress(std::ostream& out, std::function<Milliseconds()> now);

    // A new progress text; an empty one (no job runs) prints nothing.
    void show(const std::string& texto);

private:
    std::ostream& out_;
    std::function<Milliseconds()> now_;
    bool printed_ = false;
    Milliseconds last_ = 0;
};

}  // namespace quilmora::cli

#include "synchronizer/jobs/job_guards.h"

namespace jobs {

BusyFlags::BusyFlags(shell::SharedState& state) : state_(state) {
    state_.podeGetPromo = false;
    state_.podePostVenda = false;
}

BusyFlags::~BusyFlags() {
    state_.podeGetPromo = true;
    state_.podePostVenda = true;
}

ConnectionGuard::~ConnectionGuard() {
    try {
        dtm_.dtmConectArdeva(false);
    } catch (const std::exception&) {
        // A connection that broke is gone already; the next job connects afresh.
    }
}

}  // namespace jobs

#include "synchronizer/jobs/job_guards.h"

namespace quilmora::jobs {

BusyFlags::BusyFlags(Schedule& schedule) : schedule_(schedule) {
    schedule_.podeGetPromo = false;
    schedule_.podePostVenda = false;
}

BusyFlags::~BusyFlags() {
    schedule_.podeGetPromo = true;
    schedule_.podePostVenda = true;
}

ConnectionGuard::~ConnectionGuard() {
    try {
        dtm_.dtmConectArdeva(false);
    } catch (const std::exception&) {
        // A connection that broke is gone already; the next job connects afresh.
    }
}

}  // namespace quilmora::jobs

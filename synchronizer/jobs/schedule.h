#pragma once
// When each job runs next and whether a job may start. The scheduler sets the
// due times and both busy flags; a running job clears the flags for its life
// (BusyFlags), so that no other job starts inside it.

#include <cstdint>

namespace quilmora::jobs {

struct Schedule {
    // A job starts only while its flag is set.
    bool podeGetPromo = false;
    bool podePostVenda = false;

    // Due times on the scheduler clock.
    std::int64_t uPostVenda = 0;
    std::int64_t uPostFecha = 0;
    std::int64_t uGetPromo = 0;
    std::int64_t uGetReenvio = 0;
};

}  // namespace quilmora::jobs

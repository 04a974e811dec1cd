#pragma once
// What a job puts back when it ends, normally or on an error it does not
// handle: the busy flags and the ERP connection.

#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/jobs/schedule.h"

namespace quilmora::jobs {

// Clears both busy flags for the life of the object, so no other job starts
// inside this one, and sets both again when it goes.
class BusyFlags {
public:
    explicit BusyFlags(Schedule& schedule);
    ~BusyFlags();
    BusyFlags(const BusyFlags&) = delete;
    BusyFlags& operator=(const BusyFlags&) = delete;

private:
    Schedule& schedule_;
};

// Closes the data module's connection when the object goes: what the job
// wrote and did not commit is rolled back, never left for the next job's
// connect to commit. Never throws.
class ConnectionGuard {
public:
    explicit ConnectionGuard(erp::TdtmApi& dtm) : dtm_(dtm) {}
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

private:
    erp::TdtmApi& dtm_;
};

}  // namespace quilmora::jobs

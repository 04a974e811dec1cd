#include "synchronizer/app/synchronizer_jobs.h"

#include "synchronizer/jobs/job_guards.h"

namespace app {

SynchronizerJobs::SynchronizerJobs(sales::JobContext context, const zel::SchedulerClock& schedulerClock,
                                   service::GetClient& getClient,
                                   promotions::JsonTables& tables)
    : context_(context),
      closing_(context),
      cycle_(context, schedulerClock, closing_),
      download_(context, getClient),
      storage_(context, tables),
      resend_(context, getClient, tables.tblJson5, cycle_, closing_) {}

void SynchronizerJobs::PostVendas(const std::string& qualVenda, const std::string& nCaixaIn) {
    cycle_.PostVendas(qualVenda, nCaixaIn);
}

void SynchronizerJobs::Envia_fechamento_dia_anterior(const std::string& qualData, const std::string& qualCx) {
    // Started on its own, the closing is a job of its own: its connection is
    // closed when it ends, well or not, rather than held open until the next job.
    const jobs::ConnectionGuard connection(context_.dtm);
    closing_.Envia_fechamento_dia_anterior(qualData, qualCx);
}

}  // namespace app

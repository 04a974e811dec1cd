#include "synchronizer/app/synchronizer_jobs.h"

#include "synchronizer/scheduler/job_guards.h"

namespace quilmora::app {

SynchronizerJobs::SynchronizerJobs(sales::JobContext context, const common::SchedulerClock& schedulerClock,
                                   service::GetClient& getClient, promotions::JsonTables& tables)
    : context_(context),
      closing_(context),
      cycle_(context, schedulerClock, closing_),
      download_(context, getClient),
      storage_(context, tables),
      resend_(context, getClient, tables.tblJson5, cycle_, closing_) {}

void SynchronizerJobs::PostVendas(const scheduler::PostingMode& modo) { cycle_.PostVendas(modo); }

void SynchronizerJobs::Envia_fechamento_dia_anterior(const scheduler::ClosingDays& dias,
                                                     const std::optional<std::string>& caixa) {
    // Started on its own, the closing is a job of its own: its connection is
    // closed when it ends, well or not, rather than held open until the next job.
    const scheduler::ConnectionGuard connection(context_.dtm);
    closing_.Envia_fechamento_dia_anterior(dias, caixa);
}

}  // namespace quilmora::app

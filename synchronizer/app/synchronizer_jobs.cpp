#include "synchronizer/app/synchronizer_jobs.h"

#include "synchronizer/jobs/job_guards.h"

namespace quilmora::app {

SynchronizerJobs::SynchronizerJobs(sales::JobContext context, const common::SchedulerClock& schedulerClock,
                                   service::GetClient& getClient, promotions::JsonTables& tables)
    : context_(context),
      closing_(context),
      cycle_(context, schedulerClock, closing_),
      download_(context, getClient),
      storage_(context, tables),
      resend_(context, getClient, tables.tblJson5, cycle_, closing_) {}

jobs::JobReport SynchronizerJobs::Envia_fechamento_dia_anterior(const jobs::ClosingDays& dias,
                                                                     const std::optional<std::string>& caixa) {
    // Started on its own, the closing is a job of its own: its connection is
    // closed when it ends, well or not, rather than held open until the next job.
    const jobs::ConnectionGuard connection(context_.dtm);
    return closing_.Envia_fechamento_dia_anterior(dias, caixa);
}

// A failed download is stored as the store's program stores it: its failure
// text read as an answer, which holds no promotion, so the run ends on the
// answer's want of shape with the promotion tables as they were.
void SynchronizerJobs::Trata_leitura_Json(const jobs::DownloadResult& download) {
    storage_.Trata_leitura_Json(jobs::text_of(download));
}

}  // namespace quilmora::app

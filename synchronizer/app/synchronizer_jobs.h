/*
 * Hands each job the scheduler asks for to the object that does it, all of them built from one
 * shared job context. Promotions take two calls: the result of GetPromocoes goes into
 * Trata_leitura_Json, which stores it. The closing object is also handed to the posting cycle, and
 * both of these to the resend jobs.
 */
#pragma once
// The real jobs behind the scheduler's entry points.

#include <functional>

#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/promotions/promotion_download.h"
#include "synchronizer/promotions/promotion_storage.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/sales/resend_requests.h"
#include "synchronizer/scheduler/jobs.h"
#include "synchronizer/service/get_client.h"

namespace quilmora::app {

class SynchronizerJobs final : public scheduler::Jobs {
public:
    // `getClient` is the program's long-lived client of the GET requests and
    // `tables` its in-memory tables; both outlive the jobs.
    SynchronizerJobs(sales::JobContext context, const common::SchedulerClock& schedulerClock,
                     service::GetClient& getClient, promotions::JsonTables& tables);

    jobs::JobReport PostVendas(const jobs::PostingMode& modo) override { return cycle_.PostVendas(modo); }
    jobs::JobReport Envia_fechamento_dia_anterior(const jobs::ClosingDays& dias,
                                                       const std::optional<std::string>& caixa) override;
    std::optional<jobs::DownloadResult> GetPromocoes() override { return download_.GetPromocoes(); }
    void Trata_leitura_Json(const jobs::DownloadResult& download) override;
    jobs::JobReport GetReenvio_Vendas() override { return resend_.GetReenvio_Vendas(); }
    jobs::JobReport GetReenvio_Fecha() override { return resend_.GetReenvio_Fecha(); }

private:
    sales::JobContext context_;
    // Members are built in the order declared here, whatever the order of the constructor's
    // initializer list. closing_ must stay ahead of cycle_, and both ahead of resend_, because the
    // later constructors are given the earlier objects.
    sales::DailyClosing closing_;
    sales::PostingCycle cycle_;
    promotions::PromotionDownload download_;
    promotions::PromotionStorage storage_;
    sales::ResendRequests resend_;
};

}  // namespace quilmora::app

#pragma once
// The real jobs behind the scheduler's entry points.

#include <functional>

#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/shell/jobs.h"

namespace app {

class SynchronizerJobs final : public shell::Jobs {
public:
    SynchronizerJobs(sales::JobContext context, const shell::SchedulerClock& schedulerClock,
                     std::function<void()> processPendingEvents);

    void PostVendas(const std::string& qualVenda, const std::string& nCaixaIn) override;
    void Envia_fechamento_dia_anterior(const std::string& qualData, const std::string& qualCx) override;
    // Promotions and resend requests are not built yet: they do nothing.
    void GetPromocoes() override {}
    void Trata_leitura_Json() override {}
    void GetReenvio_Vendas() override {}
    void GetReenvio_Fecha() override {}

private:
    sales::JobContext context_;
    sales::DailyClosing closing_;
    sales::PostingCycle cycle_;
};

}  // namespace app

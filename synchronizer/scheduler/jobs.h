#pragma once
// The entry points of the synchronizer's jobs and the two timers of its main
// loop. The scheduler calls them; the program wires in the real ones.

#include <optional>
#include <string>

#include "synchronizer/jobs/job_inputs.h"
#include "synchronizer/jobs/job_report.h"

namespace quilmora::scheduler {

class Jobs {
public:
    virtual ~Jobs() = default;
    virtual jobs::JobReport PostVendas(const jobs::PostingMode& modo) = 0;
    // `caixa`, digits, limits the closing to one register.
    virtual jobs::JobReport Envia_fechamento_dia_anterior(const jobs::ClosingDays& dias,
                                                          const std::optional<std::string>& caixa) = 0;
    // The answer, or the failure of a download that failed; nothing when the
    // download did not run (another job held the flags).
    virtual std::optional<jobs::DownloadResult> GetPromocoes() = 0;
    // Stores the promotions of `download`, which the download just gave.
    virtual void Trata_leitura_Json(const jobs::DownloadResult& download) = 0;
    virtual jobs::JobReport GetReenvio_Vendas() = 0;
    virtual jobs::JobReport GetReenvio_Fecha() = 0;
};

// The scheduler tick timer and the ping answer timer of the main loop.
class TimerControl {
public:
    virtual ~TimerControl() = default;
    // Switches both timers on or off; switching on starts their intervals anew.
    virtual void habilTimer(bool HabilitaIn) = 0;
    // Switches the ping answer timer alone, while the tick timer stays as it is.
    virtual void habilPing(bool HabilitaIn) = 0;
    // The interval of the scheduler tick timer, in milliseconds.
    virtual void set_tick_interval(int milliseconds) = 0;
};

inline constexpr int kFirstTickMilliseconds = 10000;
inline constexpr int kTickMilliseconds = 30000;
inline constexpr int kPingMilliseconds = 20000;

}  // namespace quilmora::scheduler

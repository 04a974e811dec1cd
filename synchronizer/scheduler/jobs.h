#pragma once
// The entry points of the synchronizer's jobs and the two timers of its main
// loop. The scheduler calls them; the program wires in the real ones.

#include <optional>
#include <string>
#include <variant>

#include "common/dates.h"

namespace quilmora::scheduler {

// The mode of the two send buttons, chosen by the main window's radio buttons:
// the receipts waiting to be posted, those the service refused, or one day's.
enum class SendMode { Pendente1, Pendente3, Data };

// What a posting cycle posts: the rows waiting to be posted, the rows the
// service refused, or every row of one day.
struct PendingRows {};
struct RefusedRows {};
struct DayRows {
    common::Date dia;
    std::optional<std::string> caixa;  // digits: the sales of this register only
};
using PostingMode = std::variant<PendingRows, RefusedRows, DayRows>;

// The closing of every day still to close, from the day after the last
// closing date up to yesterday.
struct PendingDays {};

// The days a closing run closes: the pending ones, or one given day.
using ClosingDays = std::variant<PendingDays, common::Date>;

class Jobs {
public:
    virtual ~Jobs() = default;
    virtual void PostVendas(const PostingMode& modo) = 0;
    // `caixa`, digits, limits the closing to one register.
    virtual void Envia_fechamento_dia_anterior(const ClosingDays& dias, const std::optional<std::string>& caixa) = 0;
    // The downloaded answer, or the failure text of a download that failed;
    // nothing when the download did not run (another job held the flags).
    virtual std::optional<std::string> GetPromocoes() = 0;
    // Stores `resposta`, a download's answer.
    virtual void Trata_leitura_Json(const std::string& resposta) = 0;
    virtual void GetReenvio_Vendas() = 0;
    virtual void GetReenvio_Fecha() = 0;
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

#pragma once
// The entry points of the synchronizer's jobs and the two timers of its main
// loop. The scheduler calls them; the program wires in the real ones.

#include <optional>
#include <string>
#include <variant>

#include "common/dates.h"
#include "synchronizer/scheduler/diagnostics.h"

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

// What a job that posts did: the documents it posted, those the service
// accepted, those it refused (written back as refused), those left waiting
// for a later run (no answer, a passing error), and the texts to show.
struct JobReport {
    int posted = 0;
    int accepted = 0;
    int refused = 0;
    int waiting = 0;
    ShownTexts texts;

    // Adds what a job run inside this one did; its texts are the later ones.
    void merge(const JobReport& inner) {
        posted += inner.posted;
        accepted += inner.accepted;
        refused += inner.refused;
        waiting += inner.waiting;
        texts.merge(inner.texts);
    }
};

// A promotion download that was answered: the answer's text.
struct DownloadAnswer {
    std::string text;
    friend bool operator==(const DownloadAnswer& a, const DownloadAnswer& b) { return a.text == b.text; }
};
// A promotion download that failed: the failure's text.
struct DownloadFailure {
    std::string text;
    friend bool operator==(const DownloadFailure& a, const DownloadFailure& b) { return a.text == b.text; }
};
using DownloadResult = std::variant<DownloadAnswer, DownloadFailure>;

// The text a download leaves in the result view and ult_get_promo.txt: the
// answer, or the failure.
inline const std::string& text_of(const DownloadResult& result) {
    return std::visit([](const auto& r) -> const std::string& { return r.text; }, result);
}

class Jobs {
public:
    virtual ~Jobs() = default;
    virtual JobReport PostVendas(const PostingMode& modo) = 0;
    // `caixa`, digits, limits the closing to one register.
    virtual JobReport Envia_fechamento_dia_anterior(const ClosingDays& dias,
                                                    const std::optional<std::string>& caixa) = 0;
    // The answer, or the failure of a download that failed; nothing when the
    // download did not run (another job held the flags).
    virtual std::optional<DownloadResult> GetPromocoes() = 0;
    // Stores the promotions of `download`, which the download just gave.
    virtual void Trata_leitura_Json(const DownloadResult& download) = 0;
    virtual JobReport GetReenvio_Vendas() = 0;
    virtual JobReport GetReenvio_Fecha() = 0;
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

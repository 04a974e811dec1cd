#pragma once
// The daily closing: for one day and each register with receipts or
// cancellations on it, the day's sales and cancellations totals posted to the
// service.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "synchronizer/erp/condition.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/rows.h"
#include "synchronizer/scheduler/jobs.h"
#include "synchronizer/service/post_session.h"

namespace quilmora::sales {

// The entries that say the computer's clock disagrees with the service's, and
// that it agrees again.
inline constexpr const char* kRelogioErrado = "Relógio do computador errado";
inline constexpr const char* kRelogioCerto = "Relógio do computador certo";

// The days the pending walk closes: from the day after the last closing date
// up to yesterday, oldest first. Today is never closed.
struct DiasAFechar {
    common::Date primeiro;
    common::Date ultimo;

    bool vazio() const { return ultimo < primeiro; }
    long long quantos() const { return vazio() ? 0 : ultimo.serial() - primeiro.serial() + 1; }
};

DiasAFechar dias_a_fechar(const common::Date& ultimo_fechamento, const common::Date& hoje);

class DailyClosing {
public:
    explicit DailyClosing(JobContext context) : context_(context) {}

    // `dias` PendingDays: every day after the last closing date up to
    // yesterday, oldest first; otherwise the one day given. `caixa`: one
    // register, or every register when absent. Opens the ERP connection afresh and leaves it
    // open. While the service's answers show its clock and this computer's
    // more than a quarter of an hour apart, no closing is posted and the last
    // closing date does not move (a computer a day fast would close today
    // with half its sales, for good): that is said once a day. A closing the
    // service refuses (400, or a 2xx other than 200) is recorded and the run
    // goes on. In the walk over the pending days, a
    // closing that failed for a passing reason (any other error answer) ends
    // the walk after that day's other registers, and neither the last closing
    // date nor the settings file moves to that day: the next walk starts
    // there again. A transport failure or a database failure stops the run
    // and is thrown to the caller (service::TransportError, erp::DatabaseError).
    void Envia_fechamento_dia_anterior(const scheduler::ClosingDays& dias, const std::optional<std::string>& caixa);

private:
    enum class Resposta { Aceito, Recusado, Passageira };
    // How the closings of one day went.
    struct Desfecho {
        bool algum_aceito = false;
        bool falha_passageira = false;
        bool relogio_discorda = false;  // an answer showed the clocks apart: the rest waits
    };

    // The conditions every statement of a closing run shares: the days of
    // `dias`, the register filter and the company.
    erp::Condition selecao(const DiasAFechar& dias, const std::optional<std::string>& caixa) const;
    // The totals of every register with receipts or with cancellation
    // records on the days of `dias` under the selection, by day and then by
    // register, read with one statement for all the days.
    std::map<common::Date, std::vector<ClosingTotals>> totais(const DiasAFechar& dias,
                                                              const std::optional<std::string>& caixa);
    // Closes one day: the closing of each register of `do_dia` posted in
    // turn; `salva_cada_aceito` moves the last closing date at every
    // accepted closing, as a closing of one given day does.
    Desfecho executaFechamento(service::PostSession& session, const std::vector<ClosingTotals>& do_dia,
                               bool salva_cada_aceito);
    // Posts one register's closing and records the outcome.
    Resposta posta_fechamento(service::PostSession& session, const ClosingTotals& totals);
    // Whether the service's clock and this computer's disagree; said once a
    // day while they do, and once when they agree again.
    bool relogio_discorda();

    JobContext context_;
    // Whether this run has recorded that the settings file cannot be written.
    bool aviso_de_gravacao_ = false;
    // The day the clocks' disagreement was last said; nothing while they agree.
    std::optional<common::Date> aviso_de_relogio_;
};

}  // namespace quilmora::sales

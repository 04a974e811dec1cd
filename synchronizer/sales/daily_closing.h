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
#include "synchronizer/jobs/job_inputs.h"
#include "synchronizer/jobs/job_report.h"
#include "synchronizer/service/post_session.h"

namespace quilmora::sales {

// The entries that say the computer's clock disagrees with the service's, and
// that it agrees again.
inline constexpr const char* kRelogioErrado = "Relógio do computador errado";
inline constexpr const char* kRelogioCerto = "Relógio do computador certo";
// The entry of a closing that waits for its day to be over, or for the
// service's time.
inline constexpr const char* kFechamentoAdiado = "Fechamento adiado: ";

// The days the pending walk closes: from the day after the last closing date
// up to the day before `hoje`, oldest first. Today is never closed.
struct DiasAFechar {
    common::Date primeiro;
    common::Date ultimo;

    bool vazio() const { return ultimo < primeiro; }
    long long quantos() const { return vazio() ? 0 : ultimo.serial() - primeiro.serial() + 1; }
};

DiasAFechar dias_a_fechar(const common::Date& ultimo_fechamento, const common::Date& hoje);

// The day both clocks are on: this computer's date, or the service's (read in
// this computer's time zone) when that is earlier. Nothing without the
// service's date.
std::optional<common::Date> hoje_nos_dois_relogios(const common::Date& deste_computador,
                                                  const std::optional<common::Date>& do_servico);

class DailyClosing {
public:
    explicit DailyClosing(JobContext context) : context_(context) {}

    // `dias` PendingDays: every day after the last closing date that is
    // over, oldest first; otherwise the one day given. `caixa`: one
    // register, or every register when absent. A day is over once it is over
    // by this computer's calendar and by the service's clock read in this
    // computer's time zone: a clock or a time zone set wrong delays a closing
    // by its error at most, and never closes a day early. The service's time
    // comes from an answer of the last minutes or, failing one, from a
    // request made for it; without it no closing goes out. A given day not
    // over yet waits, and says why each time. While the clocks disagree by
    // more than a quarter of an hour that is said once a day. Opens the ERP
    // connection afresh and leaves it open. A closing the service refuses
    // (400, or a 2xx other than 200) is recorded and the run goes on. In the
    // walk over the pending days, a closing that failed for a passing reason
    // (any other error answer) ends the walk after that day's other
    // registers, and neither the last closing date nor the settings file
    // moves to that day: the next walk starts there again. A transport
    // failure or a database failure stops the run and is thrown to the caller
    // (service::TransportError, erp::DatabaseError). Returns the closings
    // posted, accepted, refused (the service's refusal, or a document that
    // cannot be built) and left for a later walk, and the last closing's
    // document as the diagnostic text, also given to JobProgress::show_texts as
    // each closing goes out.
    jobs::JobReport Envia_fechamento_dia_anterior(const jobs::ClosingDays& dias,
                                                       const std::optional<std::string>& caixa);

private:
    enum class Resposta { Aceito, Recusado, Passageira };
    // How the closings of one day went.
    struct DayOutcome {
        bool any_accepted = false;
        bool passing_failure = false;
    };

    // The last day over by both clocks, learning the service's time first
    // when no recent answer tells it; nothing without it (said once a day).
    std::optional<common::Date> ultimo_dia_encerrado(service::PostSession& session);
    // Says once a day that the clocks disagree, and once that they agree again.
    void avisa_relogio();
    // Says why the closing of `day` (of `caixa`, or of every register) waits.
    void avisa_adiado(const common::Date& day, const std::optional<std::string>& caixa,
                      const std::optional<common::Date>& encerrado);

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
    DayOutcome executaFechamento(service::PostSession& session, const std::vector<ClosingTotals>& do_dia,
                               bool salva_cada_aceito);
    // Posts one register's closing and records the outcome.
    Resposta posta_fechamento(service::PostSession& session, const ClosingTotals& totals);

    JobContext context_;
    // What this run did.
    jobs::JobReport report_;
    // Whether this run has recorded that the settings file cannot be written.
    bool aviso_de_gravacao_ = false;
    // The day the clocks' disagreement was last said; nothing while they agree.
    std::optional<common::Date> aviso_de_relogio_;
    // The day the want of the service's time was last said.
    std::optional<common::Date> aviso_sem_hora_;
};

}  // namespace quilmora::sales

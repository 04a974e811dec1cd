/*
 * Closes register days that are over: it settles which days qualify, reads their totals from the
 * ERP in one go, then posts one document per register and day. A day qualifies by the earlier of
 * the computer's date and the service's date, so the service's time is obtained before anything is
 * read or posted. The pending walk advances the last closing date day by day and stops at a
 * passing failure, while a single given day is posted directly or put off with a notice. The
 * report and the notice flags are members shared by these steps.
 */
#include "synchronizer/sales/daily_closing.h"

#include <algorithm>
#include <variant>

#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/accepted_posts.h"
#include "synchronizer/sales/closing_document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_post.h"
#include "synchronizer/service/clock_probe.h"
#include "synchronizer/service/request_paths.h"

namespace quilmora::sales {

// Both ends are inclusive. Last closing on the 10th and today the 14th give the 11th to the 13th;
// last closing on the 13th gives the 14th to the 13th, which vazio() reports as empty.
DiasAFechar dias_a_fechar(const common::Date& ultimo_fechamento, const common::Date& hoje) {
    return {ultimo_fechamento.add_days(1), hoje.add_days(-1)};
}

std::optional<common::Date> hoje_nos_dois_relogios(const common::Date& deste_computador,
                                                  const std::optional<common::Date>& do_servico) {
    if (!do_servico) return std::nullopt;
    return std::min(deste_computador, *do_servico);
}

jobs::JobReport DailyClosing::Envia_fechamento_dia_anterior(const jobs::ClosingDays& dias,
                                                                 const std::optional<std::string>& caixa) {
    // The report and the settings-file notice start afresh with each run, whereas the two clock
    // notices outlive it so that they can be limited to one a day.
    report_ = {};
    conecta_erp(context_);
    aviso_de_gravacao_ = false;
    // The closings of the run share their connections.
    service::PostSession session(&context_.service_clock);
    const common::Date hoje = context_.clock.now().date;
    if (std::holds_alternative<jobs::PendingDays>(dias)) {
        // Every walked day moves the last closing date in memory; the file
        // moves only with an accepted closing, so a restart retries the days
        // after the last one. The service's clock can only shorten the days
        // this computer's calendar gives.
        common::Date& ultimo = context_.settings_file.controls().edtDataUltFecha;
        // Tested with this computer's date alone first, so a run with nothing pending returns
        // without asking the service for its time.
        if (dias_a_fechar(ultimo, hoje).vazio()) return report_;
        const std::optional<common::Date> encerrado = ultimo_dia_encerrado(session);
        if (!encerrado) return report_;
        // The day after the last finished one plays the part of today, so the range ends exactly
        // on `encerrado`. It can be empty although the first test passed, when the service's date
        // is behind.
        const DiasAFechar pendentes = dias_a_fechar(ultimo, encerrado->add_days(1));
        if (pendentes.vazio()) return report_;
        // `pendentes` and the totals are fixed before the loop, so moving `ultimo` inside it does
        // not shift the range being walked.
        const std::map<common::Date, std::vector<ClosingTotals>> por_dia = totais(pendentes, caixa);
        for (common::Date day = pendentes.primeiro; day <= pendentes.ultimo; day = day.add_days(1)) {
            const auto do_dia = por_dia.find(day);
            // A day without totals has nothing to post and counts as neither accepted nor failed,
            // so the walk steps over it and the date still moves in memory.
            const DayOutcome outcome =
                do_dia == por_dia.end() ? DayOutcome{} : executaFechamento(session, do_dia->second, false);
            // Must come before the date moves. If one register was accepted and another failed for
            // a passing reason, the day stays pending and the next walk posts both again.
            if (outcome.passing_failure) return report_;
            if (outcome.any_accepted) salva_ult_fecha(context_, day, aviso_de_gravacao_);
            ultimo = day;
        }
        return report_;
    }
    // A day not over yet would be closed with the sales so far, and the last
    // closing date would reach today: it waits, whoever asks.
    const common::Date& day = std::get<common::Date>(dias);
    // A day that is today or later by this computer's calendar is settled without asking the
    // service; `encerrado` then stays empty and the closing is put off.
    const std::optional<common::Date> encerrado = day < hoje ? ultimo_dia_encerrado(session) : std::nullopt;
    if (!encerrado || *encerrado < day) {
        avisa_adiado(day, caixa, encerrado);
        return report_;
    }
    for (const auto& [dia, do_dia] : totais({day, day}, caixa)) executaFechamento(session, do_dia, true);
    return report_;
}

std::optional<common::Date> DailyClosing::ultimo_dia_encerrado(service::PostSession& session) {
    service::ServiceClock& relogio = context_.service_clock;
    if (!relogio.service_utc()) service::pergunta_a_hora(session, context_.base_url.URL_BASE);
    // Read after the possible request, so a midnight passed meanwhile is taken into account.
    const common::Date hoje = context_.clock.now().date;
    const std::optional<common::Date> comum = hoje_nos_dois_relogios(hoje, relogio.service_date());
    if (!comum) {
        // An empty notice date differs from any day, so the first lack of the service's time is
        // recorded at once and repeated at the earliest on another date.
        if (aviso_sem_hora_ != hoje) {
            context_.activity.addList(std::string(kFechamentoAdiado) + "sem a hora do serviço",
                                      "As respostas do serviço não dizem que horas são lá; nenhum fechamento é "
                                      "enviado até que digam");
            aviso_sem_hora_ = hoje;
        }
        return std::nullopt;
    }
    // Cleared once the time is known, so losing it again later the same day is recorded anew.
    aviso_sem_hora_.reset();
    avisa_relogio();
    return comum->add_days(-1);
}

void DailyClosing::avisa_relogio() {
    const service::ServiceClock& relogio = context_.service_clock;
    if (!relogio.disagrees()) {
        // Agreement is recorded only after a recorded disagreement; clearing the date keeps it to
        // one entry and lets a new disagreement be said the same day.
        if (aviso_de_relogio_) {
            context_.activity.addList(kRelogioCerto, "Relógio deste computador de acordo com o do serviço de novo");
            aviso_de_relogio_.reset();
        }
        return;
    }
    const common::Date hoje = context_.clock.now().date;
    if (aviso_de_relogio_ == hoje) return;
    // Dereferenced unchecked, which relies on disagrees() holding only when the difference is
    // known. A positive value means this computer is ahead.
    const std::int64_t adiantado = *relogio.computer_ahead();
    context_.activity.addList(kRelogioErrado, std::string("Relógio deste computador ") +
                                                  (adiantado > 0 ? "adiantado " : "atrasado ") +
                                                  service::describe_difference(adiantado) +
                                                  " em relação ao serviço; fecha dias só ao fim");
    aviso_de_relogio_ = hoje;
}

void DailyClosing::avisa_adiado(const common::Date& day, const std::optional<std::string>& caixa,
                                const std::optional<common::Date>& encerrado) {
    const std::string onde = common::short_date(day) + (caixa ? " / Cx: " + *caixa : std::string());
    // The calendar test has to come first: `encerrado` is also empty when the service was never
    // asked because the day is not over here.
    const char* porque = day >= context_.clock.now().date ? "o dia ainda não terminou neste computador"
                         : !encerrado ? "sem a hora do serviço, o dia não pode ser dado por encerrado"
                                      : "o dia ainda não terminou pelo relógio do serviço";
    context_.activity.addList(kFechamentoAdiado + onde, std::string(porque) + "; é fechado depois que terminar");
}

erp::Condition DailyClosing::selecao(const DiasAFechar& dias, const std::optional<std::string>& caixa) const {
    erp::Condition condition;
    condition.at_least("data_cupom", erp::sql_date(dias.primeiro)).at_most("data_cupom", erp::sql_date(dias.ultimo));
    if (caixa) condition.equal("nro_cx", *caixa);
    if (context_.settings.chkCodEmpArdeva) condition.equal("cod_emp", codigo_empresa(context_.settings));
    return condition;
}

// A register whose only sale of the day was cancelled still reports its
// cancellation, so the registers come from both tables.
std::map<common::Date, std::vector<ClosingTotals>> DailyClosing::totais(const DiasAFechar& dias,
                                                                        const std::optional<std::string>& caixa) {
    erp::Condition vendas = selecao(dias, caixa);
    vendas.not_null("nro_cx");
    // Copied before the next condition is added, so the exclusion of payment-text carriers applies
    // to the cancellations and not to the sales.
    erp::Condition cancelamentos = vendas;
    // the payment-text carriers are no cancellations
    cancelamentos.not_equal("sinc_quil", erp::state_text(erp::SyncState::PaymentTextCarrier));

    std::map<common::Date, std::vector<ClosingTotals>> por_dia;
    context_.dtm.read_closing_totals(vendas, cancelamentos, [&](const erp::Query& q) {
        ClosingTotals totals;
        totals.day = q.date("DATA_CUPOM");
        totals.nro_cx = static_cast<int>(q.integer("NRO_CX"));
        totals.vendas = q.decimal("VENDAS");
        totals.nroVendas = q.integer("NRO_VENDAS");
        totals.Cancela = q.decimal("CANCELA");
        totals.nroCancela = q.integer("NRO_CANCELA");
        por_dia[totals.day].push_back(totals);
    });
    return por_dia;
}

// A passing failure does not break the loop: the remaining registers are still posted, and both
// flags can end up set. With `salva_cada_aceito` the date is saved at an acceptance whatever the
// other registers do.
DailyClosing::DayOutcome DailyClosing::executaFechamento(service::PostSession& session,
                                                       const std::vector<ClosingTotals>& do_dia,
                                                       bool salva_cada_aceito) {
    DayOutcome outcome;
    for (const ClosingTotals& totals : do_dia) {
        context_.progress("Enviando fechamento: " + common::short_date(totals.day) +
                          " / Cx: " + std::to_string(totals.nro_cx));
        switch (posta_fechamento(session, totals)) {
        case Resposta::Aceito:
            outcome.any_accepted = true;
            if (salva_cada_aceito) salva_ult_fecha(context_, totals.day, aviso_de_gravacao_);
            break;
        case Resposta::Passageira: outcome.passing_failure = true; break;
        case Resposta::Recusado: break;
        }
    }
    return outcome;
}

// Sorts the answer into three outcomes: 200 is accepted; an error status other than 400, such as
// 503, is passing and counts as waiting; 400 and a non-error status such as 201 fall through to
// the refused count at the end.
DailyClosing::Resposta DailyClosing::posta_fechamento(service::PostSession& session, const ClosingTotals& totals) {
    const settings::Settings& settings = context_.settings;
    const std::string caixa = std::to_string(totals.nro_cx);
    const std::string dia = common::short_date(totals.day);
    const std::string onde = dia + " / Cx: " + caixa;
    const std::string path = service::cierres_diarios_path(settings.idEmpresa, settings.idLocal, caixa);
    Document document;
    try {
        document = closing_document(totals);
    } catch (const DocumentError& error) {
        context_.activity.addList("Erro fechamento: " + onde, error.reason());
        // Counted as refused but not as posted, since nothing was sent.
        ++report_.refused;
        return Resposta::Recusado;
    }
    // The diagnostic text of a closing is its document.
    jobs::report_texts(report_, context_.progress, jobs::ShownTexts{std::nullopt, std::nullopt, document.text()});

    ++report_.posted;
    const DocumentAnswer answer = post_document(context_, session, path, document.body());
    if (answer.error_status) {
        context_.activity.addList("Erro fechamento: " + onde, answer.status_line);
        // 400: the service refuses the data, and sending it again changes
        // nothing; any other error answer may pass.
        if (answer.status != 400) {
            ++report_.waiting;
            return Resposta::Passageira;
        }
    } else if (answer.status == 200) {
        context_.activity.addList(kFechamento + onde, "200: ok");
        ++report_.accepted;
        return Resposta::Aceito;
    } else {
        context_.activity.addList("Erro fechamento: " + onde, "erro fecha");
    }
    ++report_.refused;
    return Resposta::Recusado;
}

}  // namespace quilmora::sales

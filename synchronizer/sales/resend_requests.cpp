/*
 * Turns the service's two resend lists into runs of the posting cycle or of the daily closing.
 * Both polls go through le_solicitacoes and differ in the path they read, the operation name they
 * record and the action run for a valid row. That shared routine checks and holds the busy flags,
 * fetches and trims the list, loads it into the one request table and walks its rows. Standard
 * exceptions end in the report and the activity list, not in the caller.
 */
#include "synchronizer/sales/resend_requests.h"

#include <optional>

#include "synchronizer/json/json_to_dataset.h"
#include "synchronizer/sales/resend_list_text.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/authorization.h"
#include "synchronizer/service/request_paths.h"

namespace quilmora::sales {
namespace {

// An empty "codigoCaja" asks for every register of the day.
std::optional<std::string> caixa(const std::string& codigoCaja) {
    // With no value the day's selection gets no register term; an empty string passed on would
    // become a comparison with an empty register.
    if (codigoCaja.empty()) return std::nullopt;
    return codigoCaja;
}

}  // namespace

jobs::JobReport ResendRequests::GetReenvio_Vendas() {
    const settings::Settings& settings = context_.settings;
    return le_solicitacoes(service::solicitudes_movimientos_path(settings.idEmpresa, settings.idLocal),
                           kLeituraReenvioVenda, [this](const common::Date& day, const std::string& codigoCaja) {
                               // The poll holds the busy flags for the postings it runs.
                               return cycle_.run_holding_flags(jobs::DayRows{day, caixa(codigoCaja)});
                           });
}

jobs::JobReport ResendRequests::GetReenvio_Fecha() {
    const settings::Settings& settings = context_.settings;
    return le_solicitacoes(service::solicitudes_cierres_path(settings.idEmpresa, settings.idLocal),
                           kLeituraReenvioFecha, [this](const common::Date& day, const std::string& codigoCaja) {
                               // Made anew for each request, so the ERP connection is let go after
                               // every closing, also when the closing throws, and is not held
                               // while the next row is checked.
                               const jobs::ConnectionGuard connection(context_.dtm);
                               return closing_.Envia_fechamento_dia_anterior(day, caixa(codigoCaja));
                           });
}

void ResendRequests::show_result(jobs::JobReport& report, const std::string& text) const {
    jobs::report_texts(report, context_.progress, jobs::ShownTexts{std::nullopt, text, std::nullopt});
}

jobs::JobReport ResendRequests::le_solicitacoes(const std::string& query, const char* operacao,
                                                     const Acao& acao) {
    jobs::JobReport report;
    // Tested before BusyFlags clears the flag, or the poll would find itself busy; the report
    // returned here is empty.
    if (!context_.schedule.podeGetPromo) return report;  // another job is running
    // Declared outside the try, so the flags stay cleared while a failure is being recorded and
    // are set again only at the return.
    const jobs::BusyFlags busy(context_.schedule);
    try {
        client_.set_authorization(
            service::Autentica(context_.settings.usuario, jobs::senha_do_servico(context_.settings)));
        std::string lista = client_.get(context_.base_url.URL_BASE + query, service::kResendListLimit).body;
        show_result(report, lista);
        context_.activity.addList(operacao, "Ok");
        reduz_resposta(lista);
        show_result(report, lista);
        tblJson5_.close();
        json::JsonToDataset(tblJson5_, lista);
        for (tblJson5_.first(); !tblJson5_.eof(); tblJson5_.next()) {
            context_.progress(std::string(operacao) + ": " + std::to_string(tblJson5_.current_row() + 1) + " de " +
                              std::to_string(tblJson5_.row_count()));
            const std::string fecha = tblJson5_.text("fecha");
            const std::string codigoCaja = tblJson5_.text("codigoCaja");
            const std::optional<common::Date> day = dia_solicitado(fecha);
            // A request that cannot be honoured is recorded and passed over,
            // so the valid ones after it are still honoured.
            const char* problema = !day                          ? "sem data válida"
                                   : !caixa_solicitada(codigoCaja) ? "sem caixa válido"
                                                                   : nullptr;
            // A row failing both checks is recorded for its day alone, since the register is
            // looked at only once the day is valid.
            if (problema) {
                context_.activity.addList(activity::kErroNaOperacao, std::string("Solicitação de reenvio ") + problema +
                                                                         ": fecha=\"" + fecha + "\" codigoCaja=\"" +
                                                                         codigoCaja + "\"");
                continue;
            }
            // The date edit shows the day of the request being honoured.
            context_.progress.dia(*day);
            // An exception from the action leaves the loop, so the rows after it are not honoured
            // in this poll; what earlier runs merged stays in the report.
            report.merge(acao(*day, codigoCaja));
        }
    } catch (const std::exception& e) {
        show_result(report, e.what());
        context_.activity.addList(activity::kErroNaOperacao, e.what());
    }
    return report;
}

}  // namespace quilmora::sales

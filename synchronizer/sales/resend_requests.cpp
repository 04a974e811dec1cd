#include "synchronizer/sales/resend_requests.h"

#include <optional>
#include <utility>

#include "common/text.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/promotions/json_to_dataset.h"
#include "synchronizer/service/authorization.h"
#include "synchronizer/service/request_paths.h"

namespace sales {
namespace {

// The day of a request's "fecha", written AAAA-MM-DD; nothing when the text
// is not a real day in that form. An answer that is not JSON at all gives one
// row with an empty "fecha", which must not run a posting or a closing.
std::optional<zel::Date> dia_solicitado(const std::string& fecha) {
    if (fecha.size() != 10 || fecha[4] != '-' || fecha[7] != '-') return std::nullopt;
    int partes[3] = {0, 0, 0};
    const std::pair<std::size_t, std::size_t> posicoes[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t at = posicoes[i].first; at < posicoes[i].first + posicoes[i].second; ++at) {
            if (fecha[at] < '0' || fecha[at] > '9') return std::nullopt;
            partes[i] = partes[i] * 10 + (fecha[at] - '0');
        }
    }
    if (!zel::is_valid_date(partes[0], partes[1], partes[2])) return std::nullopt;
    return zel::Date{partes[0], partes[1], partes[2]};
}

}  // namespace

void ResendRequests::GetReenvio_Vendas() {
    const shell::SharedState& state = context_.state;
    le_solicitacoes(service::solicitudes_movimientos_path(state.edtidEmpresa, state.edtidLocal),
                    kLeituraReenvioVenda, [this](const zel::Date&, const std::string& codigoCaja) {
                        // The poll holds the flags; the posting starts only while its own is set.
                        context_.state.podePostVenda = true;
                        cycle_.PostVendas("Data", codigoCaja);
                    });
}

void ResendRequests::GetReenvio_Fecha() {
    const shell::SharedState& state = context_.state;
    le_solicitacoes(service::solicitudes_cierres_path(state.edtidEmpresa, state.edtidLocal), kLeituraReenvioFecha,
                    [this](const zel::Date& day, const std::string& codigoCaja) {
                        const jobs::ConnectionGuard connection(context_.dtm);
                        closing_.Envia_fechamento_dia_anterior(zel::short_date(day), codigoCaja);
                    });
}

void ResendRequests::le_solicitacoes(const std::string& query, const char* operacao, const Acao& acao) {
    shell::SharedState& state = context_.state;
    if (!state.podeGetPromo) return;  // another job is running
    const jobs::BusyFlags busy(state);
    try {
        client_.set_authorization(service::Autentica(state.edtUsuario, state.edtSenha));
        state.mmoResult = client_.get(state.URL_BASE + query).body;
        context_.activity.addList(operacao, "Ok");
        reduz_resposta();
        tblJson5_.close();
        promotions::JsonToDataset(tblJson5_, state.mmoResult);
        for (tblJson5_.first(); !tblJson5_.eof(); tblJson5_.next()) {
            const std::string fecha = tblJson5_.text("fecha");
            const std::string codigoCaja = tblJson5_.text("codigoCaja");
            const std::optional<zel::Date> day = dia_solicitado(fecha);
            if (!day) {
                context_.activity.addList(shell::kErroNaOperacao, "Solicitação de reenvio sem data válida: fecha=\"" +
                                                                      fecha + "\" codigoCaja=\"" + codigoCaja + "\"");
                continue;
            }
            state.edtData = *day;
            acao(*day, codigoCaja);
        }
    } catch (const std::exception& e) {
        state.mmoResult = e.what();
        context_.activity.addList(shell::kErroNaOperacao, e.what());
    }
}

void ResendRequests::reduz_resposta() {
    std::string& mmoResult = context_.state.mmoResult;
    mmoResult = zel::StringDelimitador(mmoResult, "{", "Resto");
    mmoResult = zel::InverteTexto(mmoResult);
    mmoResult = zel::StringDelimitador(mmoResult, "}", "Resto");
    mmoResult = zel::InverteTexto(mmoResult);
}

}  // namespace sales

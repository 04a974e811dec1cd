#include "synchronizer/sales/selection.h"

#include <stdexcept>

#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/company_and_dates.h"

namespace quilmora::sales {
namespace {

erp::Condition da_empresa(const settings::Settings& settings) {
    erp::Condition c;
    if (settings.chkCodEmpArdeva) c.equal("c.cod_emp", codigo_empresa(settings));
    return c;
}

// The payment-text carriers of QUILMORA_DELETE are never posted.
erp::Condition& sem_portadores(erp::Condition& c, Tabela tabela) {
    if (tabela == Tabela::Cancelamentos)
        c.not_equal(coluna_de_estado(tabela), erp::state_text(erp::SyncState::PaymentTextCarrier));
    return c;
}

}  // namespace

const char* nome_da_tabela(Tabela tabela) { return tabela == Tabela::Vendas ? "cupom_fiscal" : "QUILMORA_DELETE"; }

const char* coluna_de_estado(Tabela tabela) { return tabela == Tabela::Vendas ? "c.sinc_quilmora" : "c.sinc_quil"; }

erp::Condition condicao(scheduler::SendMode modo, const std::optional<common::Date>& dia, Tabela tabela,
                        const std::optional<std::string>& caixa, const settings::Settings& settings) {
    if ((modo == scheduler::SendMode::Data) != dia.has_value()) {
        throw std::invalid_argument(dia ? "modo de envio pendente com dia" : "modo de envio por data sem dia");
    }
    const char* estado = coluna_de_estado(tabela);
    erp::Condition c;
    switch (modo) {
        case scheduler::SendMode::Pendente1:
            c.equal(estado, erp::state_text(erp::SyncState::Pending));
            break;
        case scheduler::SendMode::Pendente3:
            c.equal(estado, erp::state_text(erp::SyncState::Refused));
            break;
        case scheduler::SendMode::Data:
            sem_portadores(c, tabela).equal("c.data_cupom", sql_date(*dia));
            break;
    }
    // The register filter applies to the sales only: with a register given,
    // the cancellations of every register of the selection are posted.
    if (tabela == Tabela::Vendas && caixa) c.equal("c.nro_cx", *caixa);
    return c.append(da_empresa(settings));
}

erp::Condition condicao_de_todos(Tabela tabela, const settings::Settings& settings) {
    erp::Condition c;
    return sem_portadores(c, tabela).append(da_empresa(settings));
}

erp::Condition com_chave(erp::Condition condicao) {
    return condicao.not_null("c.nro_cupom").not_null("c.nro_cx").not_null("c.data_cupom");
}

const char* const kSemChaveSql = "(c.nro_cupom IS NULL OR c.nro_cx IS NULL OR c.data_cupom IS NULL)";

long long conta_sem_chave(erp::TdtmApi& dtm, Tabela tabela, const erp::Condition& condicao) {
    return dtm.count_rows(std::string(nome_da_tabela(tabela)) + " c", condicao, kSemChaveSql);
}

}  // namespace quilmora::sales

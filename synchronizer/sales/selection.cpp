#include "synchronizer/sales/selection.h"

#include <stdexcept>

#include "synchronizer/sales/job_context.h"

namespace sales {
namespace {

erp::Condition da_empresa(const shell::SharedState& state) {
    erp::Condition c;
    if (state.settings.chkCodEmpArdeva) c.equal("c.cod_emp", codigo_empresa(state));
    return c;
}

// The payment-text carriers of QUILMORA_DELETE are never posted.
erp::Condition& sem_portadores(erp::Condition& c, Tabela tabela) {
    if (tabela == Tabela::Cancelamentos) c.not_equal(coluna_de_estado(tabela), "99");
    return c;
}

}  // namespace

const char* nome_da_tabela(Tabela tabela) { return tabela == Tabela::Vendas ? "cupom_fiscal" : "QUILMORA_DELETE"; }

const char* coluna_de_estado(Tabela tabela) { return tabela == Tabela::Vendas ? "c.sinc_quilmora" : "c.sinc_quil"; }

erp::Condition condicao(shell::SendMode modo, const std::optional<zel::Date>& dia, Tabela tabela,
                        const std::optional<std::string>& caixa, const shell::SharedState& state) {
    if ((modo == shell::SendMode::Data) != dia.has_value()) {
        throw std::invalid_argument(dia ? "modo de envio pendente com dia" : "modo de envio por data sem dia");
    }
    const char* estado = coluna_de_estado(tabela);
    erp::Condition c;
    switch (modo) {
    case shell::SendMode::Pendente1: c.equal(estado, "1"); break;
    case shell::SendMode::Pendente3: c.equal(estado, "3"); break;
    case shell::SendMode::Data: sem_portadores(c, tabela).equal("c.data_cupom", sql_date(*dia)); break;
    }
    // The register filter applies to the sales only: with a register given,
    // the cancellations of every register of the selection are posted.
    if (tabela == Tabela::Vendas && caixa) c.equal("c.nro_cx", *caixa);
    return c.append(da_empresa(state));
}

erp::Condition condicao_de_todos(Tabela tabela, const shell::SharedState& state) {
    erp::Condition c;
    return sem_portadores(c, tabela).append(da_empresa(state));
}

erp::Condition com_chave(erp::Condition condicao) {
    return condicao.not_null("c.nro_cupom").not_null("c.nro_cx").not_null("c.data_cupom");
}

const char* const kSemChaveSql = "(c.nro_cupom IS NULL OR c.nro_cx IS NULL OR c.data_cupom IS NULL)";

long long conta_sem_chave(erp::TdtmApi& dtm, Tabela tabela, const erp::Condition& condicao) {
    return dtm.count_rows(std::string(nome_da_tabela(tabela)) + " c", condicao, kSemChaveSql);
}

}  // namespace sales

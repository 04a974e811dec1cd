#include "synchronizer/sales/selection.h"

#include <stdexcept>

#include "synchronizer/sales/job_context.h"

namespace sales {

const char* nome_da_tabela(Tabela tabela) { return tabela == Tabela::Vendas ? "cupom_fiscal" : "QUILMORA_DELETE"; }

const char* coluna_de_estado(Tabela tabela) { return tabela == Tabela::Vendas ? "c.sinc_quilmora" : "c.sinc_quil"; }

erp::Condition condicao(const std::string& qualVenda, Tabela tabela, const std::string& nCaixaIn,
                        const shell::SharedState& state) {
    const char* estado = coluna_de_estado(tabela);
    erp::Condition c;
    if (qualVenda == "Pendentes-1") {
        c.equal(estado, "1");
    } else if (qualVenda == "Pendentes-3") {
        c.equal(estado, "3");
    } else if (qualVenda == "Data") {
        if (tabela == Tabela::Cancelamentos) c.not_equal(estado, "99");  // the payment-text carriers are never posted
        c.equal("c.data_cupom", sql_date(state.edtData));
    } else {
        throw std::invalid_argument("modo de envio desconhecido: " + qualVenda);
    }
    // The register filter applies to the sales only: with a register given,
    // the cancellations of every register of the selection are posted.
    if (tabela == Tabela::Vendas && !nCaixaIn.empty()) c.equal("c.nro_cx", nCaixaIn);
    return c.append(condicao_da_empresa(state));
}

erp::Condition condicao_da_empresa(const shell::SharedState& state) {
    erp::Condition c;
    if (state.chkCodEmpArdeva) c.equal("c.cod_emp", codigo_empresa(state));
    return c;
}

erp::Condition com_chave(erp::Condition condicao) {
    return condicao.not_null("c.nro_cupom").not_null("c.nro_cx").not_null("c.data_cupom");
}

long long conta_sem_chave(erp::Query& q, Tabela tabela, const erp::Condition& condicao) {
    q.open(std::string("SELECT COUNT(*) AS n FROM ") + nome_da_tabela(tabela) + " c" + erp::where_clause(condicao) +
               (condicao.empty() ? " WHERE " : " AND ") +
               "(c.nro_cupom IS NULL OR c.nro_cx IS NULL OR c.data_cupom IS NULL)",
           condicao.values());
    const long long n = q.integer("N");
    q.close();
    return n;
}

}  // namespace sales

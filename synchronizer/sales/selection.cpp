/*
 * Builds the SQL conditions that decide which receipts and cancellation records are taken. The
 * mode gives the state or day terms and the company term is appended last; com_chave then narrows
 * a condition to rows with a key, while conta_sem_chave counts the rows without one. Columns carry
 * the alias c, so a statement using these conditions must give its table that alias.
 */
#include "synchronizer/sales/selection.h"

#include <variant>

#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/company_and_dates.h"

namespace quilmora::sales {
namespace {

erp::Condition da_empresa(const settings::Settings& settings) {
    erp::Condition c;
    // With the option off the condition stays empty, and rows of every company qualify.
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

const char* coluna_de_estado(Tabela tabela) { return tabela == Tabela::Vendas ? "c.sinc_quilmora" : "c.sinc_quil"; }

erp::Condition condicao(const jobs::PostingMode& modo, Tabela tabela, const settings::Settings& settings) {
    const char* estado = coluna_de_estado(tabela);
    erp::Condition c;
    if (std::holds_alternative<jobs::PendingRows>(modo)) {
        // Comparing the state with one value already shuts out the payment-text carriers, so only
        // the day mode needs sem_portadores.
        c.equal(estado, erp::state_text(erp::SyncState::Pending));
    } else if (std::holds_alternative<jobs::RefusedRows>(modo)) {
        c.equal(estado, erp::state_text(erp::SyncState::Refused));
    } else {
        const jobs::DayRows& dia = std::get<jobs::DayRows>(modo);
        sem_portadores(c, tabela).equal("c.data_cupom", erp::sql_date(dia.dia));
        // The register filter applies to the sales only: with a register
        // given, the cancellations of every register of the day are posted.
        if (tabela == Tabela::Vendas && dia.caixa) c.equal("c.nro_cx", *dia.caixa);
    }
    return c.append(da_empresa(settings));
}

erp::Condition condicao_de_todos(Tabela tabela, const settings::Settings& settings) {
    erp::Condition c;
    return sem_portadores(c, tabela).append(da_empresa(settings));
}

erp::Condition com_chave(erp::Condition condicao) {
    return condicao.not_null("c.nro_cupom").not_null("c.nro_cx").not_null("c.data_cupom");
}

long long conta_sem_chave(erp::TdtmApi& dtm, Tabela tabela, const erp::Condition& condicao) {
    // Give it the condition as it is before com_chave: with those terms added the count would be
    // zero.
    return tabela == Tabela::Vendas ? dtm.count_receipts_without_key(condicao)
                                    : dtm.count_cancellations_without_key(condicao);
}

}  // namespace quilmora::sales

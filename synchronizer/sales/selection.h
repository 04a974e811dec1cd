#pragma once
// Which rows of the ERP the posting cycle takes: the condition of each mode,
// the company term and the rows left out because they lack their key. The
// backlog status counts with the same rules, so it shows what the cycle would
// post.

#include <optional>
#include <string>

#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/jobs/job_inputs.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::sales {

// The receipts (cupom_fiscal) or the cancellation records (QUILMORA_DELETE).
enum class Tabela { Vendas, Cancelamentos };

// The sync state column, on the table as alias c.
const char* coluna_de_estado(Tabela tabela);

// The rows a cycle in mode `modo` selects from `tabela` as alias c, before
// the rows without key are left out (com_chave): those pending or refused,
// or every row of the day; the day's register limits the sales to it, never
// the cancellations.
erp::Condition condicao(const jobs::PostingMode& modo, Tabela tabela, const settings::Settings& settings);

// Every row of `tabela` some mode of the cycle may take, on any day and in
// any state: the company's, when the company-code option is on, and of the
// cancellation records not the payment-text carriers
// (erp::SyncState::PaymentTextCarrier; a NULL state fails that test too, so
// no mode takes such a record).
erp::Condition condicao_de_todos(Tabela tabela, const settings::Settings& settings);

// The condition restricted to rows that have their number, register and day.
// A row without them can never be written back, so it would be posted again
// at every cycle: the cycle leaves such rows out.
erp::Condition com_chave(erp::Condition condicao);

// How many rows of `tabela` under `condicao` lack their number, register or
// day (the same rule as an SQL test, erp::sem_chave_sql).
long long conta_sem_chave(erp::TdtmApi& dtm, Tabela tabela, const erp::Condition& condicao);

}  // namespace quilmora::sales

#pragma once
// The statements of the posting cycle. A cycle reads its batch of rows, their
// payment texts and their items with a handful of statements, each prepared
// once (Query::open_reused); none of them reads once per row or the days
// between a batch's own, and the write-backs name exactly one row through an
// index, so a cycle's cost grows little with the length of the ERP's history.

#include <cstddef>
#include <string>

#include "synchronizer/erp/condition.h"

namespace quilmora::erp {

// TdtmApi::open_receipts: every column of cupom_fiscal for the receipts under
// `condicao`, by register and then by receipt number, the first of each
// register at most as many as the parameter after the condition's, and at
// most as many in all as the next one.
std::string cupons_sql(const Condition& condicao);

// TdtmApi::open_cancellations: the cancellation records under `condicao`, by
// register and then by receipt number, as many as cupons_sql takes: DB_KEY
// (the row's db key), NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP, SINC_QUIL and
// the receipt copy as memo_columns "MEMO_QUIL".
std::string cancelamentos_sql(const Condition& condicao);

// The test that a row of cupom_fiscal or QUILMORA_DELETE, as alias c, lacks
// its number, register or day: such a row can never be written back, so the
// posting cycle leaves it out.
extern const char* const sem_chave_sql;

// TdtmApi::count_receipts_without_key / count_cancellations_without_key: the
// rows under `condicao` that lack their key (sem_chave_sql): N.
std::string cupons_sem_chave_sql(const Condition& condicao);
std::string cancelamentos_sem_chave_sql(const Condition& condicao);

// TdtmApi::count_receipts_by_register / count_cancellations_by_register: the
// rows of each register under `condicao`: NRO_CX and N.
std::string cupons_por_caixa_sql(const Condition& condicao);
std::string cancelamentos_por_caixa_sql(const Condition& condicao);

// TdtmApi::read_payment_texts: the payment-text carriers (QUILMORA_DELETE rows
// with sinc_quil 99) of the days given as the kFormasPgtoDays parameters after
// the first two (a day may be given more than once), the first two being the
// earliest and the latest of them, whose receipt numbers lie between the two
// parameters after the days: NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP and the
// text as memo_columns "FORMASPGTO". The table has no index the lookup could
// use, so the carriers of a batch's days are read with one pass over it rather
// than one per row; the range of days, tested first, spares most rows the test
// of every day.
inline constexpr std::size_t kFormasPgtoDays = 16;
std::string formas_pgto_sql();

// TdtmApi::read_receipt_items: the items of the receipts of one register
// (first parameter) and day (second) whose numbers lie between the third and
// the fourth parameter, through the primary key of itensCupom, in item order:
// NRO_CUPOM, DATA_CUPOM and the item columns COD_MER, VLR_UNI, SUB_TOT,
// QTD_VEN, VLR_UNI_O, VLR_DES_I_QUIL of itensCupom and COD_BAR, NOM_MER of
// mercadorias (left join by cod_red).
std::string itens_sql();

// TdtmApi::read_closing_totals: the daily closing's totals of every register
// and day with receipts under `vendas` (on cupom_fiscal) or cancellation
// records under `cancelamentos` (on QUILMORA_DELETE), the values of `vendas`
// first, by day and then by register: DATA_CUPOM, NRO_CX, VENDAS and
// NRO_VENDAS (sum and count of the receipts' sub_tot), CANCELA and NRO_CANCELA
// (the same of the cancellation records). Each table is read once for all the
// days.
std::string totais_sql(const Condition& vendas, const Condition& cancelamentos);

// A text blob as two columns: "<name>_CURTO", the text itself when it holds
// at most 8000 bytes, read with its row, and "<name>_LONGO", the blob when it
// is longer, read with round trips of its own. Both are NULL for NULL.
std::string memo_columns(const std::string& expression, const std::string& name);

// The write-back of a receipt's state, by the whole primary key: values
// state, cod_emp (NULL matched as NULL), nro_cx, data_cupom, nro_cupom.
extern const char* const grava_estado_cupom_sql;
// The write-back of a cancellation record's state, by its db key, the row's
// key columns repeated as a guard: values state, db key, nro_cupom, nro_cx,
// data_cupom, cod_emp (NULL matched as NULL). The payment carrier
// (SyncState::PaymentTextCarrier) of the same receipt is never touched.
extern const std::string grava_estado_cancelamento_sql;

}  // namespace quilmora::erp

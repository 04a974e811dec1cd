#pragma once
// The statements of the posting cycle. Each reads the rows of one register
// under a condition on the receipt or cancellation table (alias c) that holds
// the register among its terms; run again for every register with other
// values, each is prepared once per cycle (Query::open_reused). None of them
// runs once per receipt, and the write-backs name exactly one row through an
// index, so a cycle costs the same however long the ERP's history is.

#include <string>

#include "synchronizer/erp/condition.h"

namespace erp {

// qryCupom: every column of cupom_fiscal for the receipts under `condicao`,
// by receipt number, at most as many as the parameter after the condition's.
std::string cupons_sql(const Condition& condicao);

// qryCupomDelete: the cancellation records under `condicao` by receipt
// number, at most as many as the parameter after the condition's: DB_KEY (the
// row's db key), NRO_CUPOM, NRO_CX, DATA_CUPOM, COD_EMP and the receipt copy
// as memo_columns "MEMO_QUIL".
std::string cancelamentos_sql(const Condition& condicao);

// qryFormasPgto: the payment text of each row under `condicao` of `table`
// (cupom_fiscal or QUILMORA_DELETE): NRO_CUPOM, DATA_CUPOM and COD_EMP of the
// row and, as memo_columns "FORMASPGTO", the memo_quil of a QUILMORA_DELETE
// carrier (sinc_quil 99) with the same number, register and day, and the same
// company when `same_cod_emp`. Rows without a carrier are left out.
std::string formas_pgto_sql(const std::string& table, const Condition& condicao, bool same_cod_emp);

// qryItensCupom: the items of the receipts under `condicao`, each with the
// NRO_CUPOM, DATA_CUPOM and COD_EMP of its receipt, in item order; the item
// columns COD_MER, VLR_UNI, SUB_TOT, QTD_VEN, VLR_UNI_O, VLR_DES_I_QUIL of
// itensCupom and COD_BAR, NOM_MER of mercadorias (left join by cod_red).
std::string itens_sql(const Condition& condicao);

// A text blob as two columns: "<name>_CURTO", the text itself when it holds
// at most 8000 bytes, read with its row, and "<name>_LONGO", the blob when it
// is longer, read with round trips of its own. Both are NULL for NULL.
std::string memo_columns(const std::string& expression, const std::string& name);

// The write-back of a receipt's state, by the whole primary key: values
// state, cod_emp (NULL matched as NULL), nro_cx, data_cupom, nro_cupom.
extern const char* const grava_estado_cupom_sql;
// The write-back of a cancellation record's state, by its db key, the row's
// key columns repeated as a guard: values state, db key, nro_cupom, nro_cx,
// data_cupom, cod_emp (NULL matched as NULL). The payment carrier (99) of the
// same receipt is never touched.
extern const char* const grava_estado_cancelamento_sql;

}  // namespace erp

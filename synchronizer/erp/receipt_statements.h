#pragma once
// The design-time statements of the receipt queries. Each is the select list
// and FROM of its query, to be opened with Query::open(prefix, condition,
// suffix), so that the condition lands in the statement's slot.

#include <string>

namespace erp {

// qryCupom: every column of cupom_fiscal (alias c) plus FORMASPGTO, the first
// memo_quil of the QUILMORA_DELETE row (sinc_quil 99) with the receipt's
// nro_cupom, nro_cx and data_cupom, and its cod_emp when `same_cod_emp`.
std::string cupom_fiscal_select(bool same_cod_emp);

// qryCupomDelete: FORMASPGTO as above, then every column of QUILMORA_DELETE
// (alias c).
std::string quilmora_delete_select(bool same_cod_emp);

// qryItensCupom: the item columns of itensCupom (alias i) left-joined to
// mercadorias (alias m) by m.cod_red = i.cod_mer; then the row condition;
// then itens_cupom_order, by i.nro_item.
extern const char* const itens_cupom_select;
extern const char* const itens_cupom_order;

}  // namespace erp

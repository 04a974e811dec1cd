#include "synchronizer/erp/receipt_statements.h"

namespace erp {

namespace {

std::string formas_pgto_column(bool same_cod_emp) {
    return std::string("(SELECT FIRST 1 d.memo_quil FROM QUILMORA_DELETE d"
                       " WHERE d.nro_cupom = c.nro_cupom AND d.nro_cx = c.nro_cx"
                       " AND d.data_cupom = c.data_cupom AND d.sinc_quil = 99") +
           (same_cod_emp ? " AND d.cod_emp = c.cod_emp" : "") + ") AS formasPgto";
}

}  // namespace

std::string cupom_fiscal_select(bool same_cod_emp) {
    return "SELECT c.*, " + formas_pgto_column(same_cod_emp) + " FROM cupom_fiscal c";
}

std::string quilmora_delete_select(bool same_cod_emp) {
    return "SELECT " + formas_pgto_column(same_cod_emp) + ", c.* FROM QUILMORA_DELETE c";
}

const char* const itens_cupom_select =
    "SELECT i.cod_mer, i.vlr_uni, i.sub_tot, i.qtd_ven, i.vlr_uni_o, m.cod_bar, m.nom_mer, i.vlr_des_i_quil"
    " FROM itensCupom i LEFT JOIN mercadorias m ON m.cod_red = i.cod_mer";

const char* const itens_cupom_order = "ORDER BY i.nro_item";

}  // namespace erp

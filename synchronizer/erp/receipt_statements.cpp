/*
 * Assembles the SQL texts that pick, count, total and mark receipts and cancellation records.
 * Sales and cancellations go through shared private builders with only the table and columns
 * changed, so both batches are cut and ordered alike. A condition is spliced in as a WHERE clause,
 * which puts its parameters ahead of the row limits in the batch reads. The texts are only built
 * here, so whoever runs one must bind its values in the order of the question marks.
 */
#include "synchronizer/erp/receipt_statements.h"

#include "synchronizer/erp/sync_state.h"

namespace quilmora::erp {

namespace {

constexpr const char* kShortMemoBytes = "8000";

}  // namespace

// The expression is written into the text four times, so it must not hold a "?" of its own. A text
// of 8000 bytes comes back in _CURTO, one of 8001 in _LONGO.
std::string memo_columns(const std::string& expression, const std::string& name) {
    return "CASE WHEN OCTET_LENGTH(" + expression + ") <= " + kShortMemoBytes + " THEN CAST(" + expression +
           " AS VARCHAR(" + kShortMemoBytes + ")) END AS " + name + "_CURTO, CASE WHEN OCTET_LENGTH(" + expression +
           ") > " + kShortMemoBytes + " THEN " + expression + " END AS " + name + "_LONGO";
}

namespace {

// The rows of `columns` from `table` as c under `condicao`, numbered within
// their register by receipt number, of which the first of each register up to
// a parameter are taken, by register and by receipt number, up to another.
std::string first_of_each_register(const std::string& columns, const char* table, const Condition& condicao) {
    // The numbering sits in an inner query because a window function cannot be tested in the WHERE
    // of its own level. With limits 2 and 3 and five receipts in each of registers 1 and 2, the
    // result is two rows of register 1 and one of register 2.
    return "SELECT * FROM (SELECT " + columns +
           ", ROW_NUMBER() OVER (PARTITION BY c.nro_cx ORDER BY c.nro_cupom) AS LUGAR_NO_CAIXA FROM " + table +
           " c" + where_clause(condicao) + ") c WHERE c.LUGAR_NO_CAIXA <= ? ORDER BY c.nro_cx, c.nro_cupom ROWS ?";
}

std::string without_key(const char* table, const Condition& condicao) {
    return std::string("SELECT COUNT(*) AS n FROM ") + table + " c" + where_clause(condicao) +
           (condicao.empty() ? " WHERE " : " AND ") + sem_chave_sql;
}

std::string by_register(const char* table, const Condition& condicao) {
    return std::string("SELECT c.nro_cx, COUNT(*) AS N FROM ") + table + " c" + where_clause(condicao) +
           " GROUP BY c.nro_cx";
}

}  // namespace

std::string cupons_sql(const Condition& condicao) { return first_of_each_register("c.*", "cupom_fiscal", condicao); }

std::string cancelamentos_sql(const Condition& condicao) {
    return first_of_each_register("c.RDB$DB_KEY AS DB_KEY, c.nro_cupom, c.nro_cx, c.data_cupom, c.cod_emp, c.sinc_quil, " +
                                      memo_columns("c.memo_quil", "MEMO_QUIL"),
                                  "QUILMORA_DELETE", condicao);
}

// The outer brackets are needed where this follows a condition with AND: without them the OR
// branches would also count rows outside the condition.
const char* const sem_chave_sql = "(c.nro_cupom IS NULL OR c.nro_cx IS NULL OR c.data_cupom IS NULL)";

std::string cupons_sem_chave_sql(const Condition& condicao) { return without_key("cupom_fiscal", condicao); }

std::string cancelamentos_sem_chave_sql(const Condition& condicao) { return without_key("QUILMORA_DELETE", condicao); }

std::string cupons_por_caixa_sql(const Condition& condicao) { return by_register("cupom_fiscal", condicao); }

std::string cancelamentos_por_caixa_sql(const Condition& condicao) { return by_register("QUILMORA_DELETE", condicao); }

std::string formas_pgto_sql() {
    std::string days;
    // The number of marks is fixed so that the text stays the same for every batch and can stay
    // prepared; a batch with fewer days repeats one. In all 20 values are bound: 2 bounds, 16 days
    // and 2 receipt numbers.
    for (std::size_t i = 0; i < kFormasPgtoDays; ++i) days += i == 0 ? "?" : ", ?";
    return "SELECT d.nro_cupom, d.nro_cx, d.data_cupom, d.cod_emp, " + memo_columns("d.memo_quil", "FORMASPGTO") +
           " FROM QUILMORA_DELETE d WHERE d.sinc_quil = " + state_text(SyncState::PaymentTextCarrier) +
           " AND d.data_cupom >= ? AND d.data_cupom <= ? AND d.data_cupom IN (" + days +
           ") AND d.nro_cupom >= ? AND d.nro_cupom <= ?";
}

std::string itens_sql() {
    // Ordering by item number alone interleaves the receipts: item 1 of receipts 10 and 11 comes
    // before item 2 of either, so rows must be assigned by NRO_CUPOM. The left join keeps an item
    // whose product is not found, with COD_BAR and NOM_MER NULL.
    return "SELECT i.nro_cupom, i.data_cupom, i.cod_mer, i.vlr_uni, i.sub_tot, i.qtd_ven, i.vlr_uni_o, m.cod_bar,"
           " m.nom_mer, i.vlr_des_i_quil FROM itensCupom i LEFT JOIN mercadorias m ON m.cod_red = i.cod_mer"
           " WHERE i.nro_cx = ? AND i.data_cupom = ? AND i.nro_cupom >= ? AND i.nro_cupom <= ?"
           " ORDER BY i.nro_item";
}

// Each branch leaves the other's columns at NULL and 0, and the outer GROUP BY folds them
// together: (15.00, 2, NULL, 0) and (NULL, 0, 3.00, 1) become 15.00, 2, 3.00, 1. A day with
// cancellations alone has VENDAS NULL but NRO_VENDAS 0. The inner tables have no alias, so neither
// condition may qualify its columns with "c.".
std::string totais_sql(const Condition& vendas, const Condition& cancelamentos) {
    // Firebird 4 and later sum a NUMERIC(18,2) as a NUMERIC(38,2) and a BIGINT
    // as an INT128, which the data module does not read; a day's totals fit
    // the types of the columns summed, so each sum is cast back to them.
    return "SELECT t.data_cupom, t.nro_cx, CAST(SUM(t.vendas) AS NUMERIC(18,2)) AS vendas,"
           " CAST(SUM(t.nro_vendas) AS BIGINT) AS nro_vendas, CAST(SUM(t.cancela) AS NUMERIC(18,2)) AS cancela,"
           " CAST(SUM(t.nro_cancela) AS BIGINT) AS nro_cancela FROM ("
           "SELECT data_cupom, nro_cx, SUM(sub_tot) AS vendas, COUNT(sub_tot) AS nro_vendas,"
           " CAST(NULL AS NUMERIC(18,2)) AS cancela, CAST(0 AS BIGINT) AS nro_cancela FROM cupom_fiscal" +
           where_clause(vendas) +
           " GROUP BY data_cupom, nro_cx UNION ALL SELECT data_cupom, nro_cx, NULL, 0, SUM(sub_tot), COUNT(sub_tot)"
           " FROM QUILMORA_DELETE" +
           where_clause(cancelamentos) +
           " GROUP BY data_cupom, nro_cx) t GROUP BY t.data_cupom, t.nro_cx ORDER BY t.data_cupom, t.nro_cx";
}

const char* const grava_estado_cupom_sql =
    "UPDATE cupom_fiscal SET sinc_quilmora = ? WHERE cod_emp IS NOT DISTINCT FROM ? AND nro_cx = ?"
    " AND data_cupom = ? AND nro_cupom = ?";

// The comparison with 99 also passes over a row whose sinc_quil is NULL. This string is built
// during static initialisation, so no static initialiser of another source file may rely on it.
const std::string grava_estado_cancelamento_sql =
    "UPDATE QUILMORA_DELETE SET sinc_quil = ? WHERE RDB$DB_KEY = ? AND nro_cupom = ? AND nro_cx = ?"
    " AND data_cupom = ? AND cod_emp IS NOT DISTINCT FROM ? AND sinc_quil < " +
    state_text(SyncState::PaymentTextCarrier);

}  // namespace quilmora::erp

/*
 * Reads the posting backlog through two shared queries, one counting rows by register and state,
 * the other fetching the oldest row. The public functions only choose the table, its state column
 * or whether it has a time of day, while the caller's condition selects the rows.
 */
#include "synchronizer/erp/backlog_reads.h"

#include <string>

#include "synchronizer/erp/query.h"
#include "synchronizer/erp/receipt_statements.h"

namespace quilmora::erp {
namespace {

std::vector<StateCountRow> states_by_register(Connection& connection, const char* table, const char* state_column,
                                              const Condition& condicao) {
    Query q(connection);
    // The grouping names the first three columns by position, so reordering the select list would
    // change it. IIF makes the missing-key test a 1 or 0 that can be grouped on.
    q.open(std::string("SELECT c.nro_cx AS caixa, ") + state_column + " AS estado, IIF(" + sem_chave_sql +
               ", 1, 0) AS sem_chave, COUNT(*) AS n FROM " + table + " c",
           condicao, "GROUP BY 1, 2, 3");
    std::vector<StateCountRow> rows;
    for (; !q.eof(); q.next()) {
        StateCountRow row;
        row.without_key = q.integer("SEM_CHAVE") == 1;
        // Rows without key are still grouped by register in the query, though the register is not
        // passed on. Two registers with 3 and 2 such rows in one state give two entries with
        // nro_cx 0, counting 3 and 2, which a reader has to add up.
        if (!row.without_key) row.nro_cx = q.integer("CAIXA");
        if (!q.is_null("ESTADO")) row.state = q.integer("ESTADO");
        row.count = q.integer("N");
        rows.push_back(row);
    }
    q.close();
    return rows;
}

std::optional<WaitingRow> oldest(Connection& connection, const char* table, bool with_time, const Condition& condicao) {
    Query q(connection);
    q.open(std::string("SELECT FIRST 1 c.nro_cx, c.nro_cupom, c.data_cupom") + (with_time ? ", c.hora" : "") +
               " FROM " + table + " c",
           condicao,
           with_time ? "ORDER BY c.data_cupom, c.hora NULLS FIRST, c.nro_cx, c.nro_cupom"
                     : "ORDER BY c.data_cupom, c.nro_cx, c.nro_cupom");
    std::optional<WaitingRow> found;
    // FIRST 1 leaves one row at most, so no loop is needed; an empty result returns nothing.
    if (!q.eof()) {
        found = WaitingRow{q.integer("NRO_CX"), q.integer("NRO_CUPOM"), q.date("DATA_CUPOM"), std::nullopt};
        // with_time is tested first because HORA is not among the columns selected for
        // cancellations.
        if (with_time && !q.is_null("HORA")) found->hora = q.time("HORA");
    }
    q.close();
    return found;
}

}  // namespace

std::vector<StateCountRow> receipt_states_by_register(Connection& connection, const Condition& condicao) {
    return states_by_register(connection, "cupom_fiscal", "c.sinc_quilmora", condicao);
}

std::vector<StateCountRow> cancellation_states_by_register(Connection& connection, const Condition& condicao) {
    return states_by_register(connection, "QUILMORA_DELETE", "c.sinc_quil", condicao);
}

std::optional<WaitingRow> oldest_receipt(Connection& connection, const Condition& condicao) {
    return oldest(connection, "cupom_fiscal", true, condicao);
}

std::optional<WaitingRow> oldest_cancellation(Connection& connection, const Condition& condicao) {
    return oldest(connection, "QUILMORA_DELETE", false, condicao);
}

}  // namespace quilmora::erp

#pragma once
// What the status reads of the posting cycle's backlog, through a connection
// of its own (a read-only one): the receipts of cupom_fiscal and the
// cancellation records of QUILMORA_DELETE counted by register and sync state,
// and the oldest still waiting. The conditions are on the table as alias c.

#include <optional>
#include <vector>

#include "common/dates.h"
#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/connection.h"

namespace quilmora::erp {

// The rows of one register and sync state; those without their number,
// register or day apart (without_key), whatever their register.
struct StateCountRow {
    long long nro_cx = 0;            // 0 for the rows without key
    std::optional<long long> state;  // nothing for a NULL state
    bool without_key = false;
    long long count = 0;
};

std::vector<StateCountRow> receipt_states_by_register(Connection& connection, const Condition& condicao);
std::vector<StateCountRow> cancellation_states_by_register(Connection& connection, const Condition& condicao);

// A row waiting to be posted; a cancellation record has no time of day.
struct WaitingRow {
    long long nro_cx = 0;
    long long nro_cupom = 0;
    common::Date data_cupom;
    std::optional<common::TimeOfDay> hora;
};

// The first row under `condicao` by day (for a receipt its time of day, none
// first), register and receipt number.
std::optional<WaitingRow> oldest_receipt(Connection& connection, const Condition& condicao);
std::optional<WaitingRow> oldest_cancellation(Connection& connection, const Condition& condicao);

}  // namespace quilmora::erp

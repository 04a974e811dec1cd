/*
 * Seeds pending rows in a Firebird database, points a synchronizer's program folder at the test
 * service, and measures what the runs did. A case first executes the backlog in its database and
 * writes the settings into the fixture's folder; drain() needs both, since it starts the program
 * on that folder and audits that database before each run. The audit compares the row states with
 * the journal of the fixture's one service.
 */
#include "tests/faults/fault_suite.h"

#include <iostream>

#include "common/clock.h"
#include "synchronizer/erp/query.h"
#include "tests/support/sync_process.h"

namespace quilmora::fault_suite {

// The number picks the register: receipt 1 gives MOD(1, 4) + 1 = 2, receipt 4 gives register 1.
// The sinc_quil 99 row beside each receipt holds its payment text and is no cancellation.
// Cancellations start at kFirstCancellation + first_receipt, 100001 for 1, so a second backlog in
// the same database needs a first_receipt past the numbers already used.
std::string backlog_sql(int first_receipt, int receipts, int cancellations) {
    // The operators at both ends let it stand between two quoted SQL literals and join them with a
    // line break.
    const std::string crlf = " || ASCII_CHAR(13) || ASCII_CHAR(10) || ";
    return "EXECUTE BLOCK AS DECLARE i INTEGER = 0; DECLARE n INTEGER; DECLARE cx INTEGER; BEGIN "
           "WHILE (i < " + std::to_string(receipts) + ") DO BEGIN n = " + std::to_string(first_receipt) +
           " + i; cx = MOD(n, " + std::to_string(kRegisters) + ") + 1; "
           "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, vlr_tro, "
           "forma_pag, sinc_quilmora, cod_emp, tip_ven) "
           "VALUES (:n, :cx, '" + kDay + "', '10:00:00', 10, 0, 0, 0, 'Dinheiro', 1, 0, 'V'); "
           "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, sub_tot) "
           "VALUES (:n, :cx, '" + kDay + "', 1, 1, 1, 10, 10); "
           "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, cod_emp) "
           "VALUES (:n, :cx, '" + kDay + "', 'Dinheiro^10.00', 99, 0); i = i + 1; END "
           "i = 0; WHILE (i < " + std::to_string(cancellations) + ") DO BEGIN n = " +
           std::to_string(kFirstCancellation + first_receipt) + " + i; cx = MOD(n, " + std::to_string(kRegisters) +
           ") + 1; INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, sub_tot, "
           "cod_emp) VALUES (:n, :cx, '" + kDay + "', '" + kDay + "T10:00:00.000-0300'" + crlf + "'CUPOM'" + crlf +
           "'----'" + crlf + "'1^789100000001^Produto^1^10^10^0'" + crlf + "'FIMITENS'" + crlf + "'----'" + crlf +
           "'0^0^10^^Dinheiro', 1, 10, 0); i = i + 1; END END";
}

void execute_on(const std::string& database, const std::string& user, const std::string& password,
                const std::string& sql) {
    erp::Connection connection;
    connection.connect(database, user, password);
    erp::Query(connection).execute(sql);
    connection.commit_retaining();
}

void FaultSuite::write_settings(const std::string& database, const std::string& user, const std::string& password,
                                const testing_support::SettingsLines& extra) {
    const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
    testing_support::SettingsLines keys = extra;
    keys.insert(keys.end(), {{"chkGetPromo", "NAO"}, {"DataUltFecha", common::short_date(yesterday)}});
    testing_support::write_settings(folder.path(),
                                    testing_support::store_settings(database, user, password, service.base_url(), keys));
}

FaultAudit FaultSuite::audit_of(const FirebirdTestDb& db) const {
    return testing_support::audit(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), service.journal());
}

// Returns 0 without a run when nothing is pending. A result equal to most_runs does not tell
// whether the last run finished the work, so callers check unfinished themselves.
int FaultSuite::drain(const FirebirdTestDb& db, int most_runs) {
    int runs = 0;
    while (audit_of(db).unfinished > 0 && runs < most_runs) {
        testing_support::run_sync(folder.path());
        ++runs;
    }
    return runs;
}

void FaultSuite::report(const std::string& name, const FaultAudit& audit, const std::string& more) {
    std::cout << "FAULT " << name << ": " << audit << " " << more << std::endl;
}

}  // namespace quilmora::fault_suite

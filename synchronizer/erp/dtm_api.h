#pragma once

#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/query.h"
#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/erp/statement_builders.h"

#include <string>

namespace quilmora::erp {

// What SelectFile does with qrySelect1.
enum class Selecao {
    Abre,   // opens it on every column of the table under the condition
    Fecha,  // closes it
};

// The data module: the program's only connection to the ERP database, its one
// transaction (ibtArdeva: READ COMMITTED, commit-retaining) and the queries
// every job uses. Created once; a job opens the connection when it starts and
// closes it when it ends. Every failure throws DatabaseError. Destroying it
// rolls back what was not committed and disconnects.
class TdtmApi {
public:
    TdtmApi();
    TdtmApi(const TdtmApi&) = delete;
    TdtmApi& operator=(const TdtmApi&) = delete;

    // Settings, set by the owner before connecting and read at every connect:
    // the database name ("host:path", "host/port:path" or a plain path, which
    // the client library opens with its embedded engine) and the credentials
    // of the settings USUARIOBD and SENHABD.
    std::string pathBancoArdeva;
    std::string database_user;
    std::string database_password;

private:
    Connection dtbArdeva;  // declared before the queries, which use it

public:
    Query qrySelect1;      // SelectFile's query; jobs also open it directly
    Query qryProcesso;     // INSERTFILE's and UPDATEFILE's statement
    Query qryCupom;        // receipts of a register: cupons_sql()
    Query qryItensCupom;   // items of a register's receipts: itens_sql()
    Query qryCupomDelete;  // cancellations of a register: cancelamentos_sql()
    Query qryFormasPgto;   // payment texts of a register's rows: formas_pgto_sql()
    Query qryFecha;        // the daily closing's statements
    Query qryGravaPromo;   // a promotion's row: update_or_insert_sql() on Quilmora_promo
    Query qryGravaItem;    // an article's row: update_or_insert_sql() on Quilmora_item

    // true: closes every query, drops the current connection committing its
    // open work (a connection that broke meanwhile is just dropped), connects
    // to pathBancoArdeva and starts the transaction.
    // false: closes every query, rolls back what was not committed, disconnects.
    void dtmConectArdeva(bool conect);
    bool connected() const { return dtbArdeva.connected(); }

    // Selecao::Abre: opens qrySelect1 on every column of `nomeFile` under the
    // condition; true when it stands on a first row. Selecao::Fecha closes
    // qrySelect1 and returns false.
    bool SelectFile(Selecao qualSel, const std::string& nomeFile, const Condition& StringCondicao);

    // Inserts one row into `nomeFile` from the pairs of mDados, values bound
    // exactly as given. INSERTFILE and UPDATEFILE keep their statement
    // prepared in qryProcesso, so the same statement run again with other
    // values is prepared once.
    void INSERTFILE(const std::string& nomeFile, const ColumnValues& mDados);

    // Updates the rows of `nomeFile` under the condition from the pairs of
    // mDados, values exactly as given (matriz_assignments()); executes nothing
    // when no pair is left.
    void UPDATEFILE_Matriz(const std::string& nomeFile, const Condition& StringCondicao, const ColumnValues& mDados);
    void UPDATEFILE(const std::string& nomeFile, const Assignments& strValues, const Condition& StringCondicao);

    // Commits keeping the transaction open (commit-retaining). When the
    // commit fails, rolls back keeping it open and throws the server's
    // DatabaseError. Open cursors stay usable either way.
    void dtmApiCommit();
    // A savepoint of the transaction, by a plain name: the work done after it
    // can be undone alone with rollback_to_savepoint, and the transaction
    // goes on (a savepoint stays after its rollback). A savepoint made with
    // the name of one already made releases the older one, its work kept.
    // Throw DatabaseError.
    void savepoint(const std::string& name);
    void rollback_to_savepoint(const std::string& name);

    // A text BLOB read by its id (Query::blob), as UTF-8.
    std::string texto_do_blob(const BlobId& id) const;

private:
    void close_queries();
};

}  // namespace quilmora::erp

#pragma once

#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/promotion_rows.h"
#include "synchronizer/erp/query.h"
#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/erp/statement_builders.h"
#include "synchronizer/erp/sync_state.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quilmora::testing_support {
class DataModuleStatements;
}  // namespace quilmora::testing_support

namespace quilmora::erp {

// Where the data module connects, read at every connect: the database name
// ("host:path", "host/port:path" or a plain path, which the client library
// opens with its embedded engine) and the credentials of the settings
// USUARIOBD and SENHABD.
struct ConnectionSettings {
    std::string database;
    std::string user;
    std::string password;
};

// The columns that name one receipt row of cupom_fiscal or QUILMORA_DELETE.
// The company is part of the name whatever the company option says: the same
// receipt number, register and day may exist under two companies.
struct ReceiptKey {
    long long nro_cupom = 0;
    long long nro_cx = 0;
    common::Date data_cupom;
    std::optional<long long> cod_emp;  // nothing when the ERP left it NULL
};

// Called once per row a named read gives, standing on that row: the row's
// columns are read through the typed accessors of Query, and the cursor is
// the module's to move. A row is gone when the call returns, so a job keeps
// only what it takes out of it.
using RowVisitor = std::function<void(const Query& row)>;

// The data module: the program's only connection to the ERP database, its one
// transaction (ibtArdeva: READ COMMITTED, commit-retaining) and the
// statements every job runs, each behind an operation named for what it reads
// or writes. Created once; a job opens the connection when it starts and
// closes it when it ends. Every failure throws DatabaseError. Destroying it
// rolls back what was not committed and disconnects.
class TdtmApi {
public:
    TdtmApi();
    TdtmApi(const TdtmApi&) = delete;
    TdtmApi& operator=(const TdtmApi&) = delete;

    // Set by the owner before connecting; the next dtmConectArdeva(true)
    // connects with them.
    void set_connection_settings(ConnectionSettings settings) { settings_ = std::move(settings); }

    // true: closes every statement, drops the current connection committing
    // its open work (a connection that broke meanwhile is just dropped),
    // connects with the connection settings and starts the transaction.
    // false: closes every statement, rolls back what was not committed,
    // disconnects.
    void dtmConectArdeva(bool conect);
    bool connected() const { return dtbArdeva.connected(); }

    // How many receipts, or cancellation records, under `condicao` (on the
    // table as alias c) lack their number, register or day (sem_chave_sql):
    // the rows the posting cycle leaves out.
    long long count_receipts_without_key(const Condition& condicao);
    long long count_cancellations_without_key(const Condition& condicao);

    // The posting cycle's reads (dtm_api_receipts.cpp). The receipts and the
    // cancellation records are each read through one cursor a cycle:
    // open_* opens it on the first `at_most` rows under `condicao` (on the
    // table as alias c), by register and then by receipt number, of each
    // register the first `of_each_register` at most (cupons_sql,
    // cancelamentos_sql), and read_* visits the next `how_many` of them at
    // most and returns how many it visited; at the end of the rows the cursor
    // is closed. Each statement is prepared once and stays prepared while it
    // is opened again with the same text, so the batches of a cycle never
    // prepare one again.
    void open_receipts(const Condition& condicao, long long of_each_register, int at_most);
    std::size_t read_receipts(std::size_t how_many, const RowVisitor& visit);
    void open_cancellations(const Condition& condicao, long long of_each_register, int at_most);
    std::size_t read_cancellations(std::size_t how_many, const RowVisitor& visit);
    // How many receipts, or cancellation records, each register has under
    // `condicao` (on the table as alias c): its register number and count,
    // in no order.
    std::vector<std::pair<long long, long long>> count_receipts_by_register(const Condition& condicao);
    std::vector<std::pair<long long, long long>> count_cancellations_by_register(const Condition& condicao);
    // The payment-text carriers of `days` (1 to kFormasPgtoDays of them, in
    // order) whose receipt numbers lie between `first_number` and
    // `last_number`: formas_pgto_sql, with the last day repeated where fewer
    // days are given.
    void read_payment_texts(const std::vector<common::Date>& days, long long first_number, long long last_number,
                            const RowVisitor& visit);
    // The items of the receipts of register `nro_cx` on `day` whose numbers
    // lie between `first_number` and `last_number`, in item order: itens_sql.
    void read_receipt_items(long long nro_cx, const common::Date& day, long long first_number, long long last_number,
                            const RowVisitor& visit);
    // The daily closing's totals of every register and day under the two
    // conditions, by day and then by register: totais_sql.
    void read_closing_totals(const Condition& vendas, const Condition& cancelamentos, const RowVisitor& visit);

    // The posting cycle's write-backs of a row's state `codigoSinc`: a
    // receipt's through its whole primary key (grava_estado_cupom_sql), a
    // cancellation record's through its db key, its key columns as a guard
    // (grava_estado_cancelamento_sql); commits are the caller's.
    void write_receipt_state(const ReceiptKey& row, SyncState codigoSinc);
    void write_cancellation_state(const ReceiptKey& row, const std::string& db_key, SyncState codigoSinc);

    // The promotion storage's writes: a promotion's row of Quilmora_promo by
    // id_prom, and an article's row of Quilmora_item by id_prom, cod_bar_prom
    // and tipo_item, inserted or updated (update_or_insert_sql). Each keeps
    // its own statement prepared, so a run prepares each once.
    void upsert_promotion(const PromotionRow& row);
    void upsert_promotion_article(const PromotionArticleRow& row);
    // Every promotion of Quilmora_promo that run `id_sinc` did not write made
    // inactive.
    void deactivate_promotions_of_other_runs(const std::string& id_sinc);
    // The active promotions of Quilmora_promo with their windows.
    std::vector<ActivePromotion> read_active_promotions();
    // The promotion `id_prom` of Quilmora_promo made inactive.
    void deactivate_promotion(long long id_prom);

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
    // The tests' own statements run in the module's transaction.
    friend class testing_support::DataModuleStatements;

    void close_queries();

    ConnectionSettings settings_;
    Connection dtbArdeva;  // declared before the queries, which use it
    Query qrySelect1;      // the counts without key and read_active_promotions
    Query qryProcesso;     // the write-backs' and the promotions' deactivations
    Query qryCupom;        // open_receipts / read_receipts
    Query qryItensCupom;   // read_receipt_items
    Query qryCupomDelete;  // open_cancellations / read_cancellations
    Query qryFormasPgto;   // read_payment_texts
    Query qryFecha;        // read_closing_totals
    Query qryGravaPromo;   // upsert_promotion
    Query qryGravaItem;    // upsert_promotion_article
};

}  // namespace quilmora::erp

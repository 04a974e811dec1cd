/*
 * Opens and closes the ERP connection for a job and runs counts, promotion writes, savepoints and
 * commits in its one transaction. Statement texts come from the builder functions and the values
 * travel beside them as parameters, in the order of the question marks. The promotion writes do
 * not commit; the caller does so with dtmApiCommit(), or undoes a part through a savepoint.
 */
#include "synchronizer/erp/dtm_api.h"

#include "common/encoding.h"
#include "synchronizer/erp/identifier.h"

namespace quilmora::erp {

TdtmApi::TdtmApi()
    : qrySelect1(dtbArdeva),
      qryProcesso(dtbArdeva),
      qryCupom(dtbArdeva),
      qryItensCupom(dtbArdeva),
      qryCupomDelete(dtbArdeva),
      qryFormasPgto(dtbArdeva),
      qryFecha(dtbArdeva),
      qryGravaPromo(dtbArdeva),
      qryGravaItem(dtbArdeva) {}

// Names the same queries as the constructor. A query added to the class belongs here too, or it
// would still be open when the connection under it is dropped.
void TdtmApi::close_queries() {
    for (Query* query : {&qrySelect1, &qryProcesso, &qryCupom, &qryItensCupom, &qryCupomDelete, &qryFormasPgto,
                         &qryFecha, &qryGravaPromo, &qryGravaItem}) {
        query->close();
    }
}

void TdtmApi::dtmConectArdeva(bool conect) {
    close_queries();
    if (!conect) {
        dtbArdeva.disconnect(Connection::Ending::Rollback);
        return;
    }
    // connect() would drop the open connection by itself, but with a rollback; this step keeps the
    // work not yet committed.
    dtbArdeva.disconnect(Connection::Ending::Commit);
    dtbArdeva.connect(settings_.database, settings_.user, settings_.password);
}

namespace {

// The statement must be built from the same condition, so that its question marks match the
// values, and must call its count N. Closing at once frees the shared query for the next read.
long long count(Query& query, const std::string& sql, const Condition& condicao) {
    query.open(sql, condicao.values());
    const long long n = query.integer("N");
    query.close();
    return n;
}

}  // namespace

long long TdtmApi::count_receipts_without_key(const Condition& condicao) {
    return count(qrySelect1, cupons_sem_chave_sql(condicao), condicao);
}

long long TdtmApi::count_cancellations_without_key(const Condition& condicao) {
    return count(qrySelect1, cancelamentos_sem_chave_sql(condicao), condicao);
}

namespace {

constexpr const char* kPromo = "Quilmora_promo";
// Active rows hold "T", the value read_active_promotions() selects.
constexpr const char* kInativa = "F";

// The same pairs give both the column list and the values, so their orders agree; key names the
// columns that decide between update and insert.
void upsert(Query& query, const char* table, const Assignments& pairs, const std::vector<std::string>& key) {
    query.execute_reused(update_or_insert_sql(table, pairs, key), text_parameters(assigned_values(pairs)));
}

}  // namespace

void TdtmApi::upsert_promotion(const PromotionRow& row) {
    upsert(qryGravaPromo, kPromo,
           {{"id_prom", row.id_prom},
            {"tit_prom", row.tit_prom},
            {"desc_prom", row.desc_prom},
            {"tipo_prom", row.tipo_prom},
            {"vig_in_dh", row.vig_in_dh},
            {"vig_out_dh", row.vig_out_dh},
            {"autor_prom", row.autor_prom},
            {"Atv_prom", row.atv_prom},
            {"id_sinc", row.id_sinc},
            {"lim_por_ticket", row.lim_por_ticket}},
           {"id_prom"});
}

// All three key columns must match for an update, so one bar code can have a row for each
// tipo_item within a promotion.
void TdtmApi::upsert_promotion_article(const PromotionArticleRow& row) {
    upsert(qryGravaItem, "Quilmora_item",
           {{"id_prom", row.id_prom},
            {"tipo_item", row.tipo_item},
            {"preco_prom", row.preco_prom},
            {"desc_prom", row.desc_prom},
            {"paga_prom", row.paga_prom},
            {"qtd_prom", row.qtd_prom},
            {"nom_pro_prom", row.nom_pro_prom},
            {"cod_bar_prom", row.cod_bar_prom},
            {"cod_red_prom", row.cod_red_prom}},
           {"id_prom", "cod_bar_prom", "tipo_item"});
}

void TdtmApi::deactivate_promotions_of_other_runs(const std::string& id_sinc) {
    const Condition other_runs = Condition().not_equal("id_sinc", id_sinc);
    // The SET value comes first in the text and so first among the parameters, before the value of
    // the WHERE.
    qryProcesso.execute_reused(update_sql(kPromo, {{"atv_prom", kInativa}}) + where_clause(other_runs),
                               text_parameters({kInativa, id_sinc}));
}

// Takes the rows out and closes the cursor before returning, so the caller can deactivate entries
// with no read still open.
std::vector<ActivePromotion> TdtmApi::read_active_promotions() {
    std::vector<ActivePromotion> active;
    qrySelect1.open(select_all_sql(kPromo), Condition().equal("atv_prom", "T"), {});
    for (; !qrySelect1.eof(); qrySelect1.next()) {
        active.push_back(
            {qrySelect1.integer("id_prom"), qrySelect1.timestamp("vig_in_dh"), qrySelect1.timestamp("vig_out_dh")});
    }
    qrySelect1.close();
    return active;
}

void TdtmApi::deactivate_promotion(long long id_prom) {
    const Condition promotion = Condition().equal("id_prom", std::to_string(id_prom));
    qryProcesso.execute_reused(update_sql(kPromo, {{"atv_prom", kInativa}}) + where_clause(promotion),
                               text_parameters({kInativa, std::to_string(id_prom)}));
}

// A savepoint name cannot be a bound parameter, so it goes into the text after checked_name() has
// passed it.
void TdtmApi::savepoint(const std::string& name) { dtbArdeva.execute("SAVEPOINT " + checked_name(name, false)); }

void TdtmApi::rollback_to_savepoint(const std::string& name) {
    dtbArdeva.execute("ROLLBACK TO SAVEPOINT " + checked_name(name, false));
}

std::string TdtmApi::texto_do_blob(const BlobId& id) const { return common::cp1252_to_utf8(dtbArdeva.read_blob(id)); }

void TdtmApi::dtmApiCommit() {
    try {
        dtbArdeva.commit_retaining();
    } catch (const DatabaseError&) {
        // Undoes the work the server refused to commit, so that a later commit does not carry it
        // along.
        try {
            dtbArdeva.rollback_retaining();
        } catch (const DatabaseError&) {
            // The connection is gone: the commit's own failure says so.
        }
        // Outside the inner handler this rethrows the commit's error, even when the rollback
        // failed as well.
        throw;
    }
}

}  // namespace quilmora::erp

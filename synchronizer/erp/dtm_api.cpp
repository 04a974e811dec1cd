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
    dtbArdeva.disconnect(Connection::Ending::Commit);
    dtbArdeva.connect(settings_.database, settings_.user, settings_.password);
}

bool TdtmApi::SelectFile(const std::string& nomeFile, const Condition& StringCondicao) {
    qrySelect1.open(select_all_sql(nomeFile), StringCondicao, {});
    return !qrySelect1.eof();
}

void TdtmApi::each_selected_row(const RowVisitor& visit) {
    for (; !qrySelect1.eof(); qrySelect1.next()) visit(qrySelect1);
    qrySelect1.close();
}

long long TdtmApi::count_rows(const std::string& from, const Condition& condition, const std::string& and_also) {
    qrySelect1.open("SELECT COUNT(*) AS n FROM " + from + where_clause(condition) +
                        (condition.empty() ? " WHERE " : " AND ") + and_also,
                    condition.values());
    const long long n = qrySelect1.integer("N");
    qrySelect1.close();
    return n;
}

void TdtmApi::UPDATEFILE_Matriz(const std::string& nomeFile, const Condition& StringCondicao,
                                const ColumnValues& mDados) {
    const Assignments assignments = matriz_assignments(mDados);
    if (!assignments.empty()) UPDATEFILE(nomeFile, assignments, StringCondicao);
}

void TdtmApi::UPDATEFILE(const std::string& nomeFile, const Assignments& strValues, const Condition& StringCondicao) {
    std::vector<std::string> params = assigned_values(strValues);
    const std::vector<std::string> condition_values = StringCondicao.values();
    params.insert(params.end(), condition_values.begin(), condition_values.end());
    qryProcesso.execute_reused(update_sql(nomeFile, strValues) + where_clause(StringCondicao), text_parameters(params));
}

namespace {

void upsert(Query& query, const char* table, const ColumnValues& MatIn, const std::vector<std::string>& key) {
    const Assignments pairs = column_value_pairs(MatIn);
    query.execute_reused(update_or_insert_sql(table, pairs, key), text_parameters(assigned_values(pairs)));
}

}  // namespace

void TdtmApi::upsert_promotion(const ColumnValues& MatIn) {
    upsert(qryGravaPromo, "Quilmora_promo", MatIn, {"id_prom"});
}

void TdtmApi::upsert_promotion_article(const ColumnValues& MatIn) {
    upsert(qryGravaItem, "Quilmora_item", MatIn, {"id_prom", "cod_bar_prom", "tipo_item"});
}

void TdtmApi::savepoint(const std::string& name) { dtbArdeva.execute("SAVEPOINT " + checked_name(name, false)); }

void TdtmApi::rollback_to_savepoint(const std::string& name) {
    dtbArdeva.execute("ROLLBACK TO SAVEPOINT " + checked_name(name, false));
}

std::string TdtmApi::texto_do_blob(const BlobId& id) const { return common::cp1252_to_utf8(dtbArdeva.read_blob(id)); }

void TdtmApi::dtmApiCommit() {
    try {
        dtbArdeva.commit_retaining();
    } catch (const DatabaseError&) {
        try {
            dtbArdeva.rollback_retaining();
        } catch (const DatabaseError&) {
            // The connection is gone: the commit's own failure says so.
        }
        throw;
    }
}

}  // namespace quilmora::erp

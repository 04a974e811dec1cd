/*
 * Runs a test's inserts, updates and selects on the data module's own queries. A flat list is
 * first folded into assignments, and from these come both the SQL text and the values bound to it,
 * so the two keep one order. Writes go through qryProcesso; reads share qrySelect1, which
 * select_file opens and each_selected_row then walks and closes.
 */
#include "tests/support/data_module_statements.h"

#include "synchronizer/erp/parameter.h"
#include "synchronizer/erp/statement_builders.h"

namespace quilmora::testing_support {

erp::Assignments column_value_pairs(const ColumnValues& mDados) {
    erp::Assignments pairs;
    // Five elements give i = 0 and 2, so two pairs; an empty list gives none, where size() - 1
    // would wrap round.
    for (std::size_t i = 0; i + 1 < mDados.size(); i += 2) pairs.push_back({mDados[i], mDados[i + 1]});
    return pairs;
}

erp::Assignments matriz_assignments(const ColumnValues& mDados) {
    erp::Assignments assignments;
    for (erp::Assignment& pair : column_value_pairs(mDados)) {
        if (!pair.value.empty() || !pair.column.empty()) assignments.push_back(std::move(pair));
    }
    return assignments;
}

void DataModuleStatements::insert_row(erp::TdtmApi& dtm, const std::string& table, const ColumnValues& values) {
    const erp::Assignments pairs = column_value_pairs(values);
    dtm.qryProcesso.execute_reused(erp::insert_sql(table, pairs), erp::text_parameters(erp::assigned_values(pairs)));
}

void DataModuleStatements::update_matriz(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition,
                                         const ColumnValues& values) {
    const erp::Assignments assignments = matriz_assignments(values);
    // update_rows makes no such check itself, and an UPDATE with nothing to set is not valid SQL.
    if (!assignments.empty()) update_rows(dtm, table, assignments, condition);
}

void DataModuleStatements::update_rows(erp::TdtmApi& dtm, const std::string& table, const erp::Assignments& values,
                                       const erp::Condition& condition) {
    std::vector<std::string> params = erp::assigned_values(values);
    const std::vector<std::string> condition_values = condition.values();
    // The WHERE clause follows the SET list in the statement, so its values must follow here too.
    params.insert(params.end(), condition_values.begin(), condition_values.end());
    dtm.qryProcesso.execute_reused(erp::update_sql(table, values) + erp::where_clause(condition),
                                   erp::text_parameters(params));
}

bool DataModuleStatements::select_file(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition) {
    dtm.qrySelect1.open(erp::select_all_sql(table), condition, {});
    return !dtm.qrySelect1.eof();
}

void DataModuleStatements::each_selected_row(erp::TdtmApi& dtm, const erp::RowVisitor& visit) {
    for (; !dtm.qrySelect1.eof(); dtm.qrySelect1.next()) visit(dtm.qrySelect1);
    dtm.qrySelect1.close();
}

}  // namespace quilmora::testing_support

#include "tests/support/data_module_statements.h"

#include "synchronizer/erp/statement_builders.h"
#include "synchronizer/erp/parameter.h"

namespace quilmora::testing_support {

void DataModuleStatements::insert_row(erp::TdtmApi& dtm, const std::string& table, const erp::ColumnValues& values) {
    const erp::Assignments pairs = erp::column_value_pairs(values);
    dtm.qryProcesso.execute_reused(erp::insert_sql(table, pairs), erp::text_parameters(erp::assigned_values(pairs)));
}

}  // namespace quilmora::testing_support

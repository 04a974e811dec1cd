#pragma once
// Statements a test runs in the data module's own transaction, beside the
// module's named reads and writes: what a test writes so is seen, committed
// and rolled back as the jobs' own work is. Tables and columns are given by
// name, checked to be plain names (erp::DatabaseError before anything runs);
// values are always bound as text.

#include <string>
#include <vector>

#include "synchronizer/erp/dtm_api.h"

namespace quilmora::testing_support {

// A flat column/value list: column name at position 2k, its value at 2k+1;
// an odd last element is ignored.
using ColumnValues = std::vector<std::string>;

// The complete pairs of a column/value list, as given.
erp::Assignments column_value_pairs(const ColumnValues& mDados);

// The assignment list of update_matriz: every pair with a column name or a
// value, the value exactly as given (an empty one assigns the empty text), as
// an insert stores it; a pair with neither is skipped.
erp::Assignments matriz_assignments(const ColumnValues& mDados);

class DataModuleStatements {
public:
    // Inserts one row into `table` from the pairs of `values`, each value
    // bound exactly as given. Inserts and updates keep their statement
    // prepared, so the same statement with other values is prepared once.
    static void insert_row(erp::TdtmApi& dtm, const std::string& table, const ColumnValues& values);
    // Updates the rows of `table` under the condition from the pairs of
    // `values` (matriz_assignments); executes nothing when no pair is left.
    static void update_matriz(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition,
                              const ColumnValues& values);
    static void update_rows(erp::TdtmApi& dtm, const std::string& table, const erp::Assignments& values,
                            const erp::Condition& condition);
    // Selects every column of `table` under the condition; true when the
    // selection stands on a first row.
    static bool select_file(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition);
    // Visits the selection's rows from the one it stands on to the last, then
    // closes it; a closed selection visits none.
    static void each_selected_row(erp::TdtmApi& dtm, const erp::RowVisitor& visit);
};

inline void insert_row(erp::TdtmApi& dtm, const std::string& table, const ColumnValues& values) {
    DataModuleStatements::insert_row(dtm, table, values);
}
inline void update_matriz(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition,
                          const ColumnValues& values) {
    DataModuleStatements::update_matriz(dtm, table, condition, values);
}
inline void update_rows(erp::TdtmApi& dtm, const std::string& table, const erp::Assignments& values,
                        const erp::Condition& condition) {
    DataModuleStatements::update_rows(dtm, table, values, condition);
}
inline bool select_file(erp::TdtmApi& dtm, const std::string& table, const erp::Condition& condition) {
    return DataModuleStatements::select_file(dtm, table, condition);
}
inline void each_selected_row(erp::TdtmApi& dtm, const erp::RowVisitor& visit) {
    DataModuleStatements::each_selected_row(dtm, visit);
}

}  // namespace quilmora::testing_support

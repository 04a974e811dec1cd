#pragma once
// Statements a test runs in the data module's own transaction, beside the
// module's named reads and writes: what a test writes so is seen, committed
// and rolled back as the jobs' own work is.

#include <string>

#include "synchronizer/erp/dtm_api.h"

namespace quilmora::testing_support {

class DataModuleStatements {
public:
    // Inserts one row into `table` from the name/value pairs of `values`,
    // each value bound exactly as given; names that are not plain identifiers
    // throw erp::DatabaseError before anything runs. The statement stays
    // prepared, so the same insert with other values is prepared once.
    static void insert_row(erp::TdtmApi& dtm, const std::string& table, const erp::ColumnValues& values);
};

inline void insert_row(erp::TdtmApi& dtm, const std::string& table, const erp::ColumnValues& values) {
    DataModuleStatements::insert_row(dtm, table, values);
}

}  // namespace quilmora::testing_support

#pragma once
// A fresh ERP database per test and a data module connected to it.

#include "synchronizer/erp/dtm_api.h"
#include "tests/support/data_module_statements.h"
#include "tests/support/firebird_test_db.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quilmora::erp {

class ErpDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dtm.set_connection_settings({db.path(), db.user(), db.password()});
        dtm.dtmConectArdeva(true);
    }

    // A receipt of register `nro_cx` on 10/03/2023 waiting to be posted.
    void insert_receipt(int nro_cupom, int nro_cx = 1, const std::string& sub_tot = "10.00") {
        db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, sub_tot, sinc_quilmora)"
                   " VALUES (?, ?, '2023-03-10', ?, 1)",
                   {std::to_string(nro_cupom), std::to_string(nro_cx), sub_tot});
    }

    // What the second connection reads in the first row of `sql`.
    std::string text_of(const std::string& sql, const std::string& column) {
        return db.select(sql)->text(column);
    }
    long long integer_of(const std::string& sql, const std::string& column) {
        return db.select(sql)->integer(column);
    }

    // The rows of select_file's selection from the one it stands on, each read
    // by `read`; the selection is closed afterwards.
    template <typename Read>
    auto selected(Read&& read) {
        std::vector<decltype(read(std::declval<const Query&>()))> rows;
        testing_support::each_selected_row(dtm, [&](const Query& row) { rows.push_back(read(row)); });
        return rows;
    }

    testing_support::FirebirdTestDb db;
    TdtmApi dtm;
};

}  // namespace quilmora::erp

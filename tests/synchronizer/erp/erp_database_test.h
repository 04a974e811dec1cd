#pragma once
// A fresh ERP database per test and a data module connected to it.

#include "synchronizer/erp/dtm_api.h"
#include "tests/support/firebird_test_db.h"

#include <gtest/gtest.h>

#include <string>

namespace quilmora::erp {

class ErpDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dtm.pathBancoArdeva = db.path();
        dtm.database_user = db.user();
        dtm.database_password = db.password();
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

    testing_support::FirebirdTestDb db;
    TdtmApi dtm;
};

}  // namespace quilmora::erp

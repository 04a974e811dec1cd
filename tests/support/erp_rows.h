#pragma once
// Rows of the test ERP, as the store's ERP writes them, for the suites that
// run the synchronizer's jobs against a FirebirdTestDb.

#include <string>
#include <vector>

#include "common/dates.h"
#include "tests/support/firebird_test_db.h"

namespace quilmora::testing_support {

struct ReceiptRow {
    long long nro_cupom = 1;
    int nro_cx = 1;
    common::Date data_cupom{2020, 11, 3};
    std::string hora = "10:00:00";
    double sub_tot = 10;
    double vlr_des = 0;
    double vlr_acr = 0;
    double vlr_tro = 0;
    std::string forma_pag = "Dinheiro";
    std::string cpf_cli;
    int sinc_quilmora = 1;
    int cod_emp = 0;
};

struct ItemRow {
    int nro_item = 1;
    long long cod_mer = 1;
    double qtd_ven = 1;
    double vlr_uni = 10;
    double sub_tot = 10;
    double vlr_des_i_quil = 0;
};

struct CancellationRow {
    long long nro_cupom = 1;
    int nro_cx = 1;
    common::Date data_cupom{2020, 11, 3};
    double sub_tot = 10;
    int sinc_quil = 1;
    int cod_emp = 0;
    std::string memo_quil;  // empty: a valid copy of one item worth sub_tot
};

// A pending row of receipt `nro_cupom` on register `nro_cx` and `data_cupom`;
// the test sets whatever else matters to it.
ReceiptRow receipt_row(long long nro_cupom, int nro_cx, const common::Date& data_cupom);
CancellationRow cancellation_row(long long nro_cupom, int nro_cx, const common::Date& data_cupom);

void insert_receipt(FirebirdTestDb& db, const ReceiptRow& row, const std::vector<ItemRow>& items = {});
// `count` receipts like `first`, numbered from its number on, each with one
// item like ItemRow{}, written by one statement.
void insert_receipts(FirebirdTestDb& db, const ReceiptRow& first, int count);
// A product of mercadorias, which the items join by cod_red.
void insert_product(FirebirdTestDb& db, long long cod_red, const std::string& cod_bar, const std::string& nom_mer);
void insert_cancellation(FirebirdTestDb& db, const CancellationRow& row);
// The carrier row (sinc_quil 99) holding a receipt's payment text.
void insert_payment_text(FirebirdTestDb& db, long long nro_cupom, int nro_cx, const common::Date& data_cupom,
                         const std::string& text, int cod_emp = 0);

// The receipt copy the ERP keeps for a cancelled receipt: one item line per
// entry of `item_lines` ("cod^barcode^description^qty^unit^amount^discount").
std::string receipt_copy(const std::string& fecha, const std::vector<std::string>& item_lines,
                         const std::string& totals_line);

// The sync state of a receipt, or of the cancellation (below 99) of a receipt.
int receipt_state(FirebirdTestDb& db, long long nro_cupom, int nro_cx = 1);
int cancellation_state(FirebirdTestDb& db, long long nro_cupom, int nro_cx = 1);

// "AAAA-MM-DD", as a statement takes a date parameter.
std::string sql_date_text(const common::Date& date);

}  // namespace quilmora::testing_support

/*
 * Fills a Firebird test database with receipts, their items, products and cancellations, and reads
 * back the state number a row has reached. Numbers and dates are turned into text and bound to the
 * placeholders by position, so each value list must keep the order of its column list. Receipts
 * and cancellations are looked up by nro_cupom and nro_cx alone. QUILMORA_DELETE holds two sorts
 * of row, cancellations and payment texts, told apart by sinc_quil.
 */
#include "tests/support/erp_rows.h"

#include "common/numbers.h"

namespace quilmora::testing_support {
namespace {

std::string number(double value) { return common::Formata_Valor_para_Sql(value); }

}  // namespace

std::string sql_date_text(const common::Date& date) { return common::Formata_Data({date, {}}, "AAAA-MM-DD"); }

// Sets only the key; the other fields keep the defaults of ReceiptRow, for the test to change
// before the insert.
ReceiptRow receipt_row(long long nro_cupom, int nro_cx, const common::Date& data_cupom) {
    ReceiptRow row;
    row.nro_cupom = nro_cupom;
    row.nro_cx = nro_cx;
    row.data_cupom = data_cupom;
    return row;
}

CancellationRow cancellation_row(long long nro_cupom, int nro_cx, const common::Date& data_cupom) {
    CancellationRow row;
    row.nro_cupom = nro_cupom;
    row.nro_cx = nro_cx;
    row.data_cupom = data_cupom;
    return row;
}

void insert_receipt(FirebirdTestDb& db, const ReceiptRow& row, const std::vector<ItemRow>& items) {
    // Two amounts are derived: vlr_pro repeats sub_tot, and vlr_pag is sub_tot plus vlr_tro. A
    // sub_tot of 10 with a vlr_tro of 5 stores 10 and 15; vlr_des and vlr_acr do not enter into
    // either.
    db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, vlr_tro, "
               "vlr_pro, vlr_pag, forma_pag, cpf_cli, sinc_quilmora, cod_emp, tip_ven) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'V')",
               {std::to_string(row.nro_cupom), std::to_string(row.nro_cx), sql_date_text(row.data_cupom), row.hora,
                number(row.sub_tot), number(row.vlr_des), number(row.vlr_acr), number(row.vlr_tro),
                number(row.sub_tot), number(row.sub_tot + row.vlr_tro), row.forma_pag, row.cpf_cli,
                std::to_string(row.sinc_quilmora), std::to_string(row.cod_emp)});
    for (const ItemRow& item : items) {
        // The item takes its receipt's key from `row`, which ties the two together. Its sub_tot is
        // stored as given, not checked against the receipt's; vlr_uni also fills vlr_uni_o.
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, "
                   "sub_tot, vlr_uni_o, vlr_des_i_quil) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {std::to_string(row.nro_cupom), std::to_string(row.nro_cx), sql_date_text(row.data_cupom),
                    std::to_string(item.nro_item), std::to_string(item.cod_mer), number(item.qtd_ven),
                    number(item.vlr_uni), number(item.sub_tot), number(item.vlr_uni),
                    number(item.vlr_des_i_quil)});
    }
}

void insert_receipts(FirebirdTestDb& db, const ReceiptRow& first, int count) {
    const ItemRow item;
    // One statement writes all the receipts, each with a single default item numbered 1. Starting
    // at 100 with a count of 3, i runs from 0 to 2 and the numbers are 100, 101 and 102; a count
    // of 0 writes nothing. The parameters are typed, so the first number must fit a 32-bit INTEGER
    // and forma_pag 15 characters.
    db.execute("EXECUTE BLOCK (n0 INTEGER = ?, k INTEGER = ?, cx INTEGER = ?, d DATE = ?, h TIME = ?, "
               "total NUMERIC(18,2) = ?, des NUMERIC(18,2) = ?, acr NUMERIC(18,2) = ?, tro NUMERIC(18,2) = ?, "
               "forma VARCHAR(15) = ?, cpf VARCHAR(18) = ?, sinc INTEGER = ?, emp INTEGER = ?, "
               "mer INTEGER = ?, qtd NUMERIC(18,3) = ?, uni NUMERIC(18,2) = ?, sub NUMERIC(18,2) = ?, "
               "idesc NUMERIC(18,2) = ?) AS DECLARE i INTEGER = 0; BEGIN WHILE (i < k) DO BEGIN "
               "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, vlr_tro, "
               "vlr_pro, vlr_pag, forma_pag, cpf_cli, sinc_quilmora, cod_emp, tip_ven) VALUES (:n0 + :i, :cx, :d, :h, "
               ":total, :des, :acr, :tro, :total, :total + :tro, :forma, :cpf, :sinc, :emp, 'V'); "
               "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, sub_tot, "
               "vlr_uni_o, vlr_des_i_quil) VALUES (:n0 + :i, :cx, :d, 1, :mer, :qtd, :uni, :sub, :uni, :idesc); "
               "i = i + 1; END END",
               {std::to_string(first.nro_cupom), std::to_string(count), std::to_string(first.nro_cx),
                sql_date_text(first.data_cupom), first.hora, number(first.sub_tot), number(first.vlr_des),
                number(first.vlr_acr), number(first.vlr_tro), first.forma_pag, first.cpf_cli,
                std::to_string(first.sinc_quilmora), std::to_string(first.cod_emp), std::to_string(item.cod_mer),
                number(item.qtd_ven), number(item.vlr_uni), number(item.sub_tot), number(item.vlr_des_i_quil)});
}

void insert_product(FirebirdTestDb& db, long long cod_red, const std::string& cod_bar, const std::string& nom_mer) {
    db.execute("INSERT INTO mercadorias (cod_red, cod_bar, nom_mer) VALUES (?, ?, ?)",
               {std::to_string(cod_red), cod_bar, nom_mer});
}

std::string receipt_copy(const std::string& fecha, const std::vector<std::string>& item_lines,
                         const std::string& totals_line) {
    // Every line ends in CR LF, the last one included; without items, FIMITENS directly follows
    // the first rule.
    std::string copy = fecha + "\r\nCUPOM FISCAL\r\n----\r\n";
    for (const std::string& line : item_lines) copy += line + "\r\n";
    return copy + "FIMITENS\r\n----\r\n" + totals_line + "\r\n";
}

void insert_cancellation(FirebirdTestDb& db, const CancellationRow& row) {
    const std::string total = number(row.sub_tot);
    // An empty memo_quil stands for a generated copy with one item, whose amounts and totals line
    // repeat the row's sub_tot so that memo and column agree. A memo given by the test is stored
    // unchanged and not compared with sub_tot.
    const std::string memo =
        row.memo_quil.empty()
            ? receipt_copy(sql_date_text(row.data_cupom) + "T10:00:00.000-0300",
                           {"1^789100000001^Produto^1^" + total + "^" + total + "^0"}, "0^0^" + total + "^^Dinheiro")
            : row.memo_quil;
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, sub_tot, cod_emp) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {std::to_string(row.nro_cupom), std::to_string(row.nro_cx), sql_date_text(row.data_cupom), memo,
                std::to_string(row.sinc_quil), total, std::to_string(row.cod_emp)});
}

void insert_payment_text(FirebirdTestDb& db, long long nro_cupom, int nro_cx, const common::Date& data_cupom,
                         const std::string& text, int cod_emp) {
    // The fixed 99 keeps this row out of cancellation_state, even when a cancellation has the same
    // number and nro_cx. No sub_tot is given, and an empty text is stored as it is.
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, cod_emp) "
               "VALUES (?, ?, ?, ?, 99, ?)",
               {std::to_string(nro_cupom), std::to_string(nro_cx), sql_date_text(data_cupom), text,
                std::to_string(cod_emp)});
}

int receipt_state(FirebirdTestDb& db, long long nro_cupom, int nro_cx) {
    // The date is not part of the search, so a test should not reuse a number and nro_cx on
    // another day: only the first row returned is read.
    const auto q = db.select("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = ? AND nro_cx = ?",
                             {std::to_string(nro_cupom), std::to_string(nro_cx)});
    // -1 means that there is no such receipt. The column is asked for in capitals, as Firebird
    // stores unquoted names.
    return q->eof() ? -1 : static_cast<int>(q->integer("SINC_QUILMORA"));
}

int cancellation_state(FirebirdTestDb& db, long long nro_cupom, int nro_cx) {
    // Rows at 99 or above are passed over, so a key that has only a payment text gives -1, as does
    // one with no row.
    const auto q = db.select("SELECT sinc_quil FROM QUILMORA_DELETE WHERE nro_cupom = ? AND nro_cx = ? "
                             "AND sinc_quil < 99",
                             {std::to_string(nro_cupom), std::to_string(nro_cx)});
    return q->eof() ? -1 : static_cast<int>(q->integer("SINC_QUIL"));
}

}  // namespace quilmora::testing_support

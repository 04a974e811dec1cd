/*
 * Runs the data module's reads and the Query class against a real Firebird database and checks
 * what each column comes back as. Rows are written through db, a connection separate from the one
 * that reads, so a read sees only what db has committed. ReceiptQueryTest reads one seeded receipt
 * through dtm, whose methods hand each row to a callback; QueryTest drives Query objects directly
 * on its own connection. Both rely on the base SetUp having connected dtm first.
 */
#include "synchronizer/erp/receipt_statements.h"

#include <map>
#include <vector>

#include "tests/synchronizer/erp/erp_database_test.h"

namespace quilmora::erp {
namespace {

class ReceiptQueryTest : public ErpDatabaseTest {
protected:
    void SetUp() override {
        ErpDatabaseTest::SetUp();
        db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, cod_emp, cod_cli, vlr_pro, vlr_acr,"
                   " vlr_des, sub_tot, vlr_pag, vlr_tro, tip_ven, forma_pag, cpf_cli, hora, sinc_quilmora)"
                   " VALUES (2935, 1, '2023-03-10', 5, 42, 47.60, 0.50, 2.00, 46.10, 50.00, 3.90, 'VDA',"
                   " 'Dinheiro', '123.456.789-09', '09:05:07', 1)");
        // The receipt's payment carrier, one of another company, and its cancellation copy.
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 7, 99, 'Other company^1.00')");
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 5, 99, ?)",
                   {"Crédito^46,10\r\n"});
        // A sinc_quil other than 99 is what sets this row apart from the two carriers above, which
        // share its receipt, register and day.
        db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, sub_tot, memo_quil)"
                   " VALUES (2935, 1, '2023-03-10', 5, 1, 46.10, '2023-03-10T09:05:07.000-0300')");
        db.execute("INSERT INTO mercadorias (cod_red, cod_bar, nom_mer) VALUES (10, '7891000100103', 'Café 500g')");
        // Item 2 goes in before item 1, so the order the items test expects cannot come from
        // insertion order. Product 99 has no row in mercadorias. The discount is taken off the
        // line: 4 x 11.90 - 2.00 = 45.60.
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, vlr_uni, sub_tot,"
                   " qtd_ven, vlr_uni_o, vlr_des_i_quil) VALUES (2935, 1, '2023-03-10', 2, 99, 11.90, 45.60,"
                   " 4, 11.90, 2.00)");
        // 1.5 x 0.33 is 0.495, stored as 0.50. vlr_des_i_quil is left out so that it reads as
        // null.
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, vlr_uni, sub_tot,"
                   " qtd_ven) VALUES (2935, 1, '2023-03-10', 1, 10, 0.33, 0.50, 1.5)");
        // An item of the next receipt number, which has no cupom_fiscal row here; it gives the
        // number ranges something to include or leave out.
        db.execute("INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer)"
                   " VALUES (2936, 1, '2023-03-10', 1, 10)");
    }
};

constexpr common::Date kDay{2023, 3, 10};

// Queries of a connection of the test's own beside the data module's.
class QueryTest : public ErpDatabaseTest {
protected:
    void SetUp() override {
        ErpDatabaseTest::SetUp();
        program.connect(db.path(), db.user(), db.password());
    }

    // A member of the derived fixture is destroyed before those of the base, so this connection
    // goes away while db still exists. Queries local to a test body go earlier still.
    Connection program;
};

TEST_F(ReceiptQueryTest, ReceiptColumnsReadWithTheirTypes) {
    const Condition pending = Condition().equal("c.sinc_quilmora", "1").equal("c.nro_cx", "1");
    dtm.open_receipts(pending, 10, 10);
    const std::size_t rows = dtm.read_receipts(10, [](const Query& q) {
        EXPECT_EQ(q.integer("NRO_CUPOM"), 2935);
        EXPECT_EQ(q.integer("NRO_CX"), 1);
        EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        EXPECT_EQ(q.integer("COD_CLI"), 42);
        // EXPECT_EQ on doubles has no tolerance: the conversion must give exactly the double that
        // the literal 47.6 gives.
        EXPECT_EQ(q.decimal("VLR_PRO"), 47.6);
        EXPECT_EQ(q.decimal("VLR_ACR"), 0.5);
        EXPECT_EQ(q.decimal("VLR_DES"), 2.0);
        EXPECT_EQ(q.decimal("SUB_TOT"), 46.1);
        EXPECT_EQ(q.decimal("VLR_PAG"), 50.0);
        EXPECT_EQ(q.decimal("VLR_TRO"), 3.9);
        EXPECT_EQ(q.text("TIP_VEN"), "VDA");
        EXPECT_EQ(q.text("FORMA_PAG"), "Dinheiro");
        EXPECT_EQ(q.text("CPF_CLI"), "123.456.789-09");
        EXPECT_EQ(q.time("HORA"), (common::TimeOfDay{9, 5, 7}));
        EXPECT_EQ(q.integer("SINC_QUILMORA"), 1);
        EXPECT_EQ(q.integer("COD_EMP"), 5);
    });
    // The expectations above run only inside the callback, so without this count a read that
    // delivered no row would pass.
    EXPECT_EQ(rows, 1u);
}

TEST_F(ReceiptQueryTest, CarriersOfTheDaysAndCancellationRecordsWithTheirKeys) {
    std::map<long long, std::string> by_company;
    // The days are a list, and 1 March has no carrier. Carriers of companies 5 and 7 both arrive,
    // so a caller that wants one company must look at COD_EMP itself.
    dtm.read_payment_texts({{2023, 3, 1}, kDay}, 2935, 2935, [&](const Query& q) {
        EXPECT_EQ(q.integer("NRO_CUPOM"), 2935);
        EXPECT_EQ(q.integer("NRO_CX"), 1);
        EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        // A short text travels in the CURTO column and leaves the LONGO one null.
        EXPECT_TRUE(q.is_null("FORMASPGTO_LONGO"));
        by_company[q.integer("COD_EMP")] = q.text("FORMASPGTO_CURTO");
    });
    EXPECT_EQ(by_company, (std::map<long long, std::string>{{5, "Crédito^46,10\r\n"}, {7, "Other company^1.00"}}));
    struct Elsewhere {
        std::vector<common::Date> days;
        long long first;
        long long last;
    };
    // The first case names the days on either side of the 10th with a number range that covers
    // 2935, proving that two days are not read as a span. The second has the right day but starts
    // one number too late.
    for (const Elsewhere& elsewhere :
         {Elsewhere{{{2023, 3, 9}, {2023, 3, 11}}, 1, 9999}, Elsewhere{{kDay}, 2936, 9999}}) {
        int carriers = 0;
        dtm.read_payment_texts(elsewhere.days, elsewhere.first, elsewhere.last, [&](const Query&) { ++carriers; });
        EXPECT_EQ(carriers, 0) << elsewhere.first;
    }

    // Leaves out both carriers, so one row remains of the three seeded.
    const Condition cancelled = Condition().not_equal("c.sinc_quil", "99");
    dtm.open_cancellations(cancelled, 10, 10);
    const std::size_t records = dtm.read_cancellations(10, [](const Query& c) {
        EXPECT_EQ(c.integer("NRO_CUPOM"), 2935);
        EXPECT_EQ(c.integer("NRO_CX"), 1);
        EXPECT_EQ(c.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        EXPECT_EQ(c.integer("COD_EMP"), 5);
        EXPECT_EQ(c.text("MEMO_QUIL_CURTO"), "2023-03-10T09:05:07.000-0300");
        EXPECT_FALSE(c.db_key("DB_KEY").empty());
    });
    EXPECT_EQ(records, 1u);
}

TEST_F(ReceiptQueryTest, ATextTooLongToTravelWithItsRowComesAsItsBlob) {
    const std::string long_copy(9000, 'x');
    db.execute("UPDATE QUILMORA_DELETE SET memo_quil = ? WHERE sinc_quil = 1", {long_copy});
    const Condition cancelled = Condition().equal("c.sinc_quil", "1");
    dtm.open_cancellations(cancelled, 10, 10);
    const std::size_t records = dtm.read_cancellations(10, [&](const Query& c) {
        // Null here is the signal to read the LONGO column. Since text() turns null into an empty
        // string, a reader that skipped is_null would take a long text for an empty one.
        EXPECT_TRUE(c.is_null("MEMO_QUIL_CURTO"));
        EXPECT_EQ(c.text("MEMO_QUIL_LONGO"), long_copy);
    });
    EXPECT_EQ(records, 1u);
}

TEST_F(ReceiptQueryTest, ItemsOfARegistersReceiptsInItemOrderWithTheirProducts) {
    std::map<long long, std::vector<long long>> products_by_receipt;
    dtm.read_receipt_items(1, kDay, 2935, 2936, [&](const Query& q) {
        EXPECT_EQ(q.date("DATA_CUPOM"), (common::Date{2023, 3, 10}));
        const long long receipt = q.integer("NRO_CUPOM");
        products_by_receipt[receipt].push_back(q.integer("COD_MER"));
        // Receipt 2936 also holds product 10, but its item was seeded without prices or quantity,
        // so the checks below fit 2935 alone.
        if (receipt != 2935) return;
        if (q.integer("COD_MER") == 10) {
            EXPECT_EQ(q.text("COD_BAR"), "7891000100103");
            EXPECT_EQ(q.text("NOM_MER"), "Café 500g");
            EXPECT_EQ(q.decimal("QTD_VEN"), 1.5);
            EXPECT_EQ(q.decimal("VLR_UNI"), 0.33);
            EXPECT_EQ(q.decimal("SUB_TOT"), 0.5);
            EXPECT_TRUE(q.is_null("VLR_DES_I_QUIL"));
        } else {
            EXPECT_TRUE(q.is_null("COD_BAR"));  // no such product: the left join leaves its columns empty
            EXPECT_EQ(q.text("NOM_MER"), "");
            EXPECT_EQ(q.decimal("QTD_VEN"), 4.0);
            EXPECT_EQ(q.decimal("VLR_UNI_O"), 11.9);
            EXPECT_EQ(q.decimal("VLR_DES_I_QUIL"), 2.0);
        }
    });
    // In item order within each receipt.
    EXPECT_EQ(products_by_receipt,
              (std::map<long long, std::vector<long long>>{{2935, {10, 99}}, {2936, {10}}}));
    std::vector<long long> receipts;
    dtm.read_receipt_items(1, kDay, 2936, 3000, [&](const Query& q) { receipts.push_back(q.integer("NRO_CUPOM")); });
    EXPECT_EQ(receipts, std::vector<long long>{2936});
    struct Elsewhere {
        long long nro_cx;
        common::Date day;
    };
    // Each case changes one argument from the seeded values, first the register and then the day,
    // while the number range covers both receipts.
    for (const Elsewhere& elsewhere : {Elsewhere{2, kDay}, Elsewhere{1, {2023, 3, 9}}}) {
        int items = 0;
        dtm.read_receipt_items(elsewhere.nro_cx, elsewhere.day, 1, 9999, [&](const Query&) { ++items; });
        EXPECT_EQ(items, 0) << elsewhere.nro_cx << " " << common::short_date(elsewhere.day);
    }
}

TEST_F(QueryTest, NullsReadAsZeroEmptyOrTheZeroDate) {
    // NULL is written out so that no column default can take its place.
    db.execute("INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, sinc_quilmora) VALUES (1, 1, '2023-03-10', NULL)");
    db.execute("INSERT INTO Quilmora_promo (id_prom) VALUES (1)");
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom) VALUES (1)");

    Query receipt(program);
    receipt.open("SELECT c.* FROM cupom_fiscal c");
    // integer() gives 0 for a null and for a stored zero alike; only is_null tells them apart.
    EXPECT_TRUE(receipt.is_null("SINC_QUILMORA"));
    EXPECT_EQ(receipt.integer("SINC_QUILMORA"), 0);
    EXPECT_EQ(receipt.decimal("SUB_TOT"), 0.0);
    EXPECT_EQ(receipt.text("CPF_CLI"), "");
    EXPECT_EQ(receipt.time("HORA"), (common::TimeOfDay{0, 0, 0}));
    EXPECT_FALSE(receipt.is_null("DATA_CUPOM"));

    Query q(program);
    q.open("SELECT * FROM Quilmora_promo");
    // 30 December 1899 is day zero of Delphi and OLE dates, so a null date looks like a real one
    // unless the caller tests for it.
    EXPECT_EQ(q.date("VIG_OUT_DH"), (common::Date{1899, 12, 30}));
    EXPECT_EQ(q.timestamp("VIG_IN_DH").date, (common::Date{1899, 12, 30}));
    EXPECT_EQ(q.text("ATV_PROM"), "");
    // Opening again on the same object replaces the previous result without an explicit close.
    q.open("SELECT * FROM QUILMORA_DELETE");
    EXPECT_EQ(q.text("MEMO_QUIL"), "");
}

TEST_F(QueryTest, ClosingTotalsCountsAndDistinctRegisters) {
    insert_receipt(1, 1, "10.10");
    insert_receipt(2, 1, "20.25");
    insert_receipt(3, 3, "5.00");
    const Condition day = Condition().equal("data_cupom", "2023-03-10");

    Query select(program);
    select.open("SELECT DISTINCT nro_cx FROM cupom_fiscal", day, "");
    std::vector<long long> registers;
    for (; !select.eof(); select.next()) registers.push_back(select.integer("NRO_CX"));
    // DISTINCT promises no order, so the registers are sorted before comparing.
    std::sort(registers.begin(), registers.end());
    EXPECT_EQ(registers, (std::vector<long long>{1, 3}));

    Query totals(program);
    // equal() adds its term to the object it is called on, so day is copied to keep it at one term
    // for the next query. Register 1 gives 10.10 + 20.25 = 30.35; the 5.00 of register 3 stays
    // out.
    totals.open("SELECT SUM(sub_tot) AS vendas, COUNT(sub_tot) AS nroVendas FROM cupom_fiscal",
                Condition(day).equal("nro_cx", "1"), "");
    EXPECT_DOUBLE_EQ(totals.decimal("VENDAS"), 30.35);
    EXPECT_EQ(totals.integer("NROVENDAS"), 2);

    // QUILMORA_DELETE is empty here. An aggregate without GROUP BY still returns one row, with a
    // null SUM and a COUNT of 0.
    totals.open("SELECT SUM(sub_tot) AS cancela, COUNT(sub_tot) AS nroCancela FROM QUILMORA_DELETE",
                Condition(day).equal("nro_cx", "1").not_equal("sinc_quil", "99"), "");
    EXPECT_TRUE(totals.is_null("CANCELA"));
    EXPECT_EQ(totals.decimal("CANCELA"), 0.0);
    EXPECT_EQ(totals.decimal("NROCANCELA"), 0.0);
}

TEST_F(QueryTest, APreparedStatementRunsAgainWithOtherValuesNullAmongThem) {
    insert_receipt(1, 1);
    insert_receipt(2, 2);
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, sinc_quil) VALUES (5, 1, 1)");
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, sinc_quil) VALUES (5, 1, 1)");

    Query select(program);
    select.prepare("SELECT nro_cupom FROM cupom_fiscal WHERE nro_cx = ?");
    // Receipt and register numbers are equal, so "2" finds receipt 2 and "1" finds receipt 1. "3"
    // finds no row, and eof is tested first because reading past the end throws.
    for (const char* cx : {"2", "1", "3"}) {
        select.open_prepared({cx});
        EXPECT_EQ(select.eof() ? 0 : select.integer("NRO_CUPOM"), std::string(cx) == "3" ? 0 : std::stoi(cx)) << cx;
    }
    EXPECT_NE(select.plan().find("CUPOM_FISCAL"), std::string::npos) << select.plan();

    // NULL matched as NULL, and one row of two identical ones named by its db key.
    Query update(program);
    // With a plain = a null parameter would match nothing. insert_receipt sets no cpf_cli, so null
    // finds receipt 1, while "123" misses receipt 2.
    update.prepare("UPDATE cupom_fiscal SET sinc_quilmora = ? WHERE nro_cupom = ? AND cpf_cli IS NOT DISTINCT FROM ?");
    EXPECT_EQ(update.execute_prepared({"2", "1", std::nullopt}), 1u);
    EXPECT_EQ(update.execute_prepared({"2", "2", "123"}), 0u);
    // The two rows are equal in every column, so no condition on their values could pick out just
    // one.
    select.open("SELECT RDB$DB_KEY AS chave FROM QUILMORA_DELETE");
    const std::string first = select.db_key("CHAVE");
    update.prepare("UPDATE QUILMORA_DELETE SET sinc_quil = ? WHERE RDB$DB_KEY = ?");
    EXPECT_EQ(update.execute_prepared({"2", first}), 1u);
    // integer_of reads through db, which cannot see these updates until they are committed.
    ASSERT_NO_THROW(program.commit_retaining());
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = 1", "SINC_QUILMORA"), 2);
    // One row went from 1 to 2 and the other stayed: 2 + 1 = 3. Updating both would give 4.
    EXPECT_EQ(integer_of("SELECT SUM(sinc_quil) AS s FROM QUILMORA_DELETE", "S"), 3);
}

TEST_F(QueryTest, ReadsThatCannotBeAnsweredThrow) {
    insert_receipt(7);
    Query q(program);
    q.open("SELECT nro_cupom, sub_tot, data_cupom, forma_pag, CAST(? AS CHAR(8)) AS padded FROM cupom_fiscal",
           {"ab"});
    EXPECT_EQ(q.text("PADDED"), "ab");  // the blank padding of CHAR is not part of the value
    // The stored 10.00 is a whole number and is refused all the same.
    EXPECT_THROW(q.integer("SUB_TOT"), DatabaseError);  // two decimals are no integer
    EXPECT_THROW(q.text("NRO_CUPOM"), DatabaseError);
    EXPECT_THROW(q.date("FORMA_PAG"), DatabaseError);
    EXPECT_THROW(q.decimal("DATA_CUPOM"), DatabaseError);
    EXPECT_THROW(q.integer("NO_SUCH_COLUMN"), DatabaseError);
    q.next();
    ASSERT_TRUE(q.eof());
    // After the last row a read throws; it does not repeat the last row's value.
    EXPECT_THROW(q.integer("NRO_CUPOM"), DatabaseError);

    // One mark and no value. The failed open also leaves the object closed, although it held a
    // result before.
    EXPECT_THROW(q.open("SELECT * FROM cupom_fiscal WHERE nro_cupom = ?", {}), DatabaseError);
    EXPECT_FALSE(q.is_open());
    try {
        q.open("SELECT * FROM no_such_table");
        FAIL() << "opened a missing table";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.sqlstate(), "42S02");
        // Firebird folds unquoted names to upper case, hence the spelling searched for.
        EXPECT_NE(std::string(error.what()).find("NO_SUCH_TABLE"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace quilmora::erp

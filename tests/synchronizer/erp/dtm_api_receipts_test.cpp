/*
 * Tests how the data module reads receipts, payment texts and cancellations from the ERP database
 * and writes their sync states back. Reading goes in two steps: an open call fixes the condition,
 * the share of each register and the overall limit, then read calls hand rows to a callback in
 * batches. Write-backs become visible to the checking queries once dtmApiCommit has run, so the
 * tests commit before they compare.
 */
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/synchronizer/erp/erp_database_test.h"

namespace quilmora::erp {
namespace {

using ReceiptReadTest = ErpDatabaseTest;
using WriteBackTest = ErpDatabaseTest;

// The same day as the '2023-03-10' written out in the SQL of the write-back tests; the receipt
// keys match those rows through it.
constexpr common::Date kDay{2023, 3, 10};

TEST_F(ReceiptReadTest, ReceiptsComeABatchAtATimeThroughOneCursorUpToTheMostAsked) {
    for (int nro = 1; nro <= 5; ++nro) insert_receipt(nro, 2);
    insert_receipt(9, 1);  // another register: not selected

    // Register 2 has five receipts, but the limit of 4 leaves out number 5. Batches of three
    // therefore give 1 to 3, then 4 alone.
    dtm.open_receipts(Condition().equal("c.nro_cx", "2"), 4, 4);
    std::vector<std::vector<long long>> batches;
    // The third read comes after the cursor has run out and must return 0 without calling back.
    for (int batch = 0; batch < 3; ++batch) {
        std::vector<long long> numbers;
        const std::size_t visited =
            dtm.read_receipts(3, [&](const Query& row) { numbers.push_back(row.integer("NRO_CUPOM")); });
        EXPECT_EQ(visited, numbers.size());
        batches.push_back(numbers);
    }
    EXPECT_EQ(batches, (std::vector<std::vector<long long>>{{1, 2, 3}, {4}, {}}));
}

// Of each register the first rows up to its share, by register and number,
// and no more in all than the most asked.
TEST_F(ReceiptReadTest, EachRegisterGivesItsFirstRowsUpToItsShare) {
    // Registers 3 and 1 are filled in turns, so the expected order has to come from the query and
    // not from the order of insertion.
    for (int nro = 1; nro <= 5; ++nro) {
        insert_receipt(nro, 3);
        insert_receipt(10 + nro, 1);
    }
    insert_receipt(30, 2);
    const auto read = [&](long long of_each_register, int at_most) {
        std::vector<std::pair<long long, long long>> rows;
        dtm.open_receipts(Condition(), of_each_register, at_most);
        dtm.read_receipts(100, [&](const Query& row) { rows.emplace_back(row.integer("NRO_CX"), row.integer("NRO_CUPOM")); });
        return rows;
    };
    using Rows = std::vector<std::pair<long long, long long>>;
    // Two of each register make five rows, register 2 having just one to give.
    EXPECT_EQ(read(2, 100), (Rows{{1, 11}, {1, 12}, {2, 30}, {3, 1}, {3, 2}}));
    // The overall limit cuts the ordered result from its end: register 3 loses its second row.
    EXPECT_EQ(read(2, 4), (Rows{{1, 11}, {1, 12}, {2, 30}, {3, 1}}));
    // With a share of 100, register 1 uses up the limit of 3 by itself.
    EXPECT_EQ(read(100, 3), (Rows{{1, 11}, {1, 12}, {1, 13}}));

    auto counts = dtm.count_receipts_by_register(Condition());
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (Rows{{1, 5}, {2, 1}, {3, 5}}));
}

TEST_F(ReceiptReadTest, PaymentTextsOfOneToAStatementsDaysAndNoOtherCount) {
    // A carrier on each of kFormasPgtoDays + 1 days, receipt 7 of register 1.
    std::vector<common::Date> days;
    // The <= adds one day more than a statement takes, which the last refused case needs.
    for (std::size_t i = 0; i <= kFormasPgtoDays; ++i) {
        days.push_back(kDay.add_days(static_cast<long long>(i)));
        db.execute(
            "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil, memo_quil)"
            " VALUES (7, 1, ?, 5, 99, ?)",
            {common::Formata_Data(common::DateTime{days.back(), {}}, "AAAA-MM-DD"), "dia " + std::to_string(i)});
    }
    // The texts of `count` days from the `first`.
    const auto texts_of = [](std::size_t first, std::size_t count) {
        std::vector<std::string> texts;
        for (std::size_t i = first; i < first + count; ++i) texts.push_back("dia " + std::to_string(i));
        return texts;
    };
    struct Case {
        const char* name;
        std::size_t first_day;
        std::size_t day_count;
        long long first_number;
        long long last_number;
        std::vector<std::string> texts;
        bool refused;  // an argument error, nothing read
    };
    // The full-size case starts at day 1, so day 0 exists in the table and must be left out. The
    // refused cases have a count of zero and a count one above the maximum.
    const std::vector<Case> cases = {
        {"one day", 3, 1, 7, 7, texts_of(3, 1), false},
        {"every day a statement takes", 1, kFormasPgtoDays, 1, 9, texts_of(1, kFormasPgtoDays), false},
        {"numbers that miss the receipt", 0, 2, 8, 20, {}, false},
        {"no day", 0, 0, 1, 9, {}, true},
        {"more days than a statement takes", 0, kFormasPgtoDays + 1, 1, 9, {}, true},
    };
    for (const Case& c : cases) {
        const std::vector<common::Date> asked(days.begin() + static_cast<std::ptrdiff_t>(c.first_day),
                                              days.begin() + static_cast<std::ptrdiff_t>(c.first_day + c.day_count));
        std::vector<std::string> texts;
        const auto read = [&] {
            dtm.read_payment_texts(asked, c.first_number, c.last_number,
                                   [&](const Query& row) { texts.push_back(row.text("FORMASPGTO_CURTO")); });
        };
        if (c.refused) {
            EXPECT_THROW(read(), std::invalid_argument) << c.name;
            continue;
        }
        read();
        // Both sides are sorted as text, so the order in which the rows arrive does not count.
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected = c.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected) << c.name;
    }
}

// Two receipts share number, register and day and differ in company alone, so a write-back that
// left the company out of its condition would change both.
TEST_F(WriteBackTest, AReceiptsStateGoesToItsOwnCompanysRowOnly) {
    for (const char* company : {"5", "6"}) {
        db.execute(
            "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quilmora)"
            " VALUES (7, 1, '2023-03-10', ?, 1)",
            {company});
    }
    dtm.write_receipt_state(ReceiptKey{7, 1, kDay, 6}, SyncState::Accepted);
    dtm.write_receipt_state(ReceiptKey{7, 2, kDay, 5}, SyncState::Refused);  // no such register: nothing
    ASSERT_NO_THROW(dtm.dtmApiCommit());
    // Company 5 keeps the 1 it was inserted with; Accepted is stored as 2.
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE cod_emp = 5", "SINC_QUILMORA"), 1);
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE cod_emp = 6", "SINC_QUILMORA"), 2);
}

// The database key picks the row, and number, register, day and company must agree with it too. A
// case that changes one of these four parts expects no row to change.
TEST_F(WriteBackTest, ACancellationsStateGoesToTheRowItsDbKeyNamesWhileItsKeyColumnsMatch) {
    struct Case {
        const char* name;
        ReceiptKey key;
        long long changed;  // rows in the new state afterwards
    };
    const std::vector<Case> cases = {
        {"the row read", {7, 1, kDay, 5}, 1},     {"another receipt number", {8, 1, kDay, 5}, 0},
        {"another register", {7, 2, kDay, 5}, 0}, {"another day", {7, 1, kDay.add_days(1), 5}, 0},
        {"another company", {7, 1, kDay, 6}, 0},
    };
    for (const Case& c : cases) {
        // Without this, a row accepted in an earlier case would be counted again by the query at
        // the end.
        db.execute("DELETE FROM QUILMORA_DELETE");
        // Two records alike but for the ERP's own id.
        for (int copy = 0; copy < 2; ++copy) {
            // Equal key columns make the two rows indistinguishable except by database key.
            db.execute(
                "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, cod_emp, sinc_quil)"
                " VALUES (7, 1, '2023-03-10', 5, 1)");
        }
        dtm.open_cancellations(Condition().equal("c.sinc_quil", "1"), 10, 10);
        std::vector<std::string> db_keys;
        dtm.read_cancellations(10, [&](const Query& row) { db_keys.push_back(row.db_key("DB_KEY")); });
        ASSERT_EQ(db_keys.size(), 2u) << c.name;

        // Just the first key is written, so the matching case expects 1 and not 2.
        dtm.write_cancellation_state(c.key, db_keys.front(), SyncState::Accepted);
        ASSERT_NO_THROW(dtm.dtmApiCommit());
        EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM QUILMORA_DELETE WHERE sinc_quil = 2", "N"), c.changed)
            << c.name;
    }
}

}  // namespace
}  // namespace quilmora::erp

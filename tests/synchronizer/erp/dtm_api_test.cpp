/*
 * Tests the ERP data module against a real Firebird database: selecting, writing values as given,
 * transactions and savepoints, and connecting. The module works inside one open transaction, and
 * dtmApiCommit makes its work visible to the fixture's other connection, through which many
 * results are checked. Failures surface as DatabaseError with an SQLSTATE, and a refused statement
 * leaves the transaction usable, while a lost connection has to be made again with
 * dtmConectArdeva(true). The environment settings that shorten waits must be in place before the
 * connect they are meant for.
 */
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "synchronizer/erp/connection.h"
#include "tests/support/data_module_statements.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/scoped_environment.h"
#include "tests/synchronizer/erp/erp_database_test.h"

namespace quilmora::erp {
namespace {

using testing_support::ColumnValues;
using testing_support::each_selected_row;
using testing_support::insert_row;
using testing_support::select_file;
using testing_support::update_matriz;
using testing_support::update_rows;

using ConnectTest = ErpDatabaseTest;
using SelectFileTest = ErpDatabaseTest;
using WriteTest = ErpDatabaseTest;
using TransactionTest = ErpDatabaseTest;

TEST_F(SelectFileTest, StandsOnTheFirstMatchingRow) {
    insert_receipt(7, 1, "12.50");
    insert_receipt(8, 2);

    // The two conditions are joined with AND: receipt 8 belongs to register 2 and must not appear.
    ASSERT_TRUE(select_file(dtm, "cupom_fiscal", Condition().equal("nro_cx", "1").equal("nro_cupom", "7")));
    const auto number_and_total = [](const Query& row) {
        return std::make_pair(row.integer("NRO_CUPOM"), row.decimal("sub_tot"));
    };
    EXPECT_EQ(selected(number_and_total), (std::vector<std::pair<long long, double>>{{7, 12.5}}));

    EXPECT_FALSE(select_file(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "9")));
    // A search without a match also empties the selection, so the row found before cannot be taken
    // for the new result.
    EXPECT_TRUE(selected(number_and_total).empty());
}

TEST_F(WriteTest, UpdateMatrizStoresValuesAsGivenAndUsesOnlyCompletePairs) {
    insert_receipt(7);
    const Condition receipt = Condition().equal("nro_cupom", "7");

    // Five elements make two column and value pairs and a lone name. The quotes and the comma in
    // the second value must arrive unchanged.
    update_matriz(dtm, "cupom_fiscal", receipt, {"vlr_des", "1.5", "forma_pag", "D'Avila \"X\", 2", "cpf_cli"});
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    auto row = db.select("SELECT vlr_des, forma_pag, cpf_cli FROM cupom_fiscal WHERE nro_cupom = 7");
    EXPECT_EQ(row->decimal("VLR_DES"), 1.5);
    EXPECT_EQ(row->text("FORMA_PAG"), "D'Avila \"X\", 2");
    EXPECT_TRUE(row->is_null("CPF_CLI"));  // the odd last element is ignored
}

// A pair counts as complete when its column name is not empty; an empty value alone does not
// disqualify it.
TEST_F(WriteTest, UpdateMatrizWithoutAnyPairExecutesNothing) {
    insert_receipt(7);
    // The ERP's update trigger counts every UPDATE that reaches the row.
    for (const ColumnValues& mDados : {ColumnValues{}, ColumnValues{"", ""}, ColumnValues{"", "", ""}}) {
        update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), mDados);
    }
    // The one call here that names a column, and so the one UPDATE the trigger counts. The three
    // lists before it must not reach the server, or nro_alteracoes would exceed 1.
    update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), {"tip_ven", ""});
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    auto row = db.select("SELECT nro_alteracoes, tip_ven FROM cupom_fiscal WHERE nro_cupom = 7");
    EXPECT_EQ(row->integer("NRO_ALTERACOES"), 1);
    EXPECT_FALSE(row->is_null("TIP_VEN"));  // an empty value is written as empty text
    EXPECT_EQ(row->text("TIP_VEN"), "");
}

TEST_F(WriteTest, InsertStoresValuesExactlyAsGiven) {
    // Values travel as text and the server converts them to the column's type: "03" reads back as
    // the integer 3.
    insert_row(dtm, "Quilmora_promo",
               {"id_prom", "15", "tit_prom", "Leve 3, pague 2 'já'", "vig_in_dh", "06/10/2020 15:12:00",
                "lim_por_ticket", "03", "Atv_prom", "T"});
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    ASSERT_TRUE(select_file(dtm, "Quilmora_promo", Condition().equal("id_prom", "15")));
    int rows = 0;
    each_selected_row(dtm, [&](const Query& row) {
        ++rows;
        EXPECT_EQ(row.text("TIT_PROM"), "Leve 3, pague 2 'já'");
        const common::DateTime start = row.timestamp("VIG_IN_DH");  // month first
        EXPECT_EQ(start.date, (common::Date{2020, 6, 10}));
        EXPECT_EQ(start.time, (common::TimeOfDay{15, 12, 0}));
        EXPECT_EQ(row.integer("LIM_POR_TICKET"), 3);
        EXPECT_EQ(row.text("ATV_PROM"), "T");
    });
    EXPECT_EQ(rows, 1);
}

// Text is converted in both directions, for plain columns and for the memo, whose line breaks must
// survive as well.
TEST_F(WriteTest, TextRoundTripsBetweenWindows1252AndUtf8) {
    insert_row(dtm, "mercadorias", {"cod_red", "1", "nom_mer", "Padaria São João"});
    insert_row(dtm, "QUILMORA_DELETE", {"nro_cupom", "7", "memo_quil", "Crédito^10,00\r\nDébito^5.00\r\n"});
    insert_row(dtm, "cupom_fiscal", {"nro_cupom", "7", "nro_cx", "1", "data_cupom", "2023-03-10"});
    update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), {"forma_pag", "Crédito"});
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    // The value in a condition needs the same conversion as a stored one, otherwise the accented
    // name would not match its own row.
    ASSERT_TRUE(select_file(dtm, "mercadorias", Condition().equal("nom_mer", "Padaria São João")));
    EXPECT_EQ(selected([](const Query& row) { return row.text("NOM_MER"); }),
              std::vector<std::string>{"Padaria São João"});
    ASSERT_TRUE(select_file(dtm, "QUILMORA_DELETE", Condition().equal("nro_cupom", "7")));
    EXPECT_EQ(selected([](const Query& row) { return row.text("MEMO_QUIL"); }),
              std::vector<std::string>{"Crédito^10,00\r\nDébito^5.00\r\n"});
    ASSERT_TRUE(select_file(dtm, "cupom_fiscal", Condition().equal("forma_pag", "Crédito")));

    // Stored as WIN1252, one byte per character (UTF-8 would take 18), as the ERP's programs read it.
    EXPECT_EQ(integer_of("SELECT OCTET_LENGTH(nom_mer) AS n FROM mercadorias", "N"), 16);
}

TEST_F(WriteTest, ValuesNeverBecomeSql) {
    const std::string hostile = "x' or '1'='1";
    insert_row(dtm, "mercadorias", {"cod_red", "1", "nom_mer", "Pão"});
    insert_row(dtm, "mercadorias", {"cod_red", "2", "nom_mer", hostile});
    // Pasted between quotes, this value would turn the condition into nom_mer = '' or '1'='1',
    // true for both rows. Taken as plain text it equals neither name.
    update_rows(dtm, "mercadorias", {{"cod_bar", hostile}}, Condition().equal("nom_mer", "' or '1'='1"));
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    EXPECT_EQ(text_of("SELECT nom_mer FROM mercadorias WHERE cod_red = 2", "NOM_MER"), hostile);
    // COUNT of a column skips nulls, so 0 means that no row had its cod_bar set.
    EXPECT_EQ(integer_of("SELECT COUNT(cod_bar) AS n FROM mercadorias", "N"), 0);
    ASSERT_TRUE(select_file(dtm, "mercadorias", Condition().equal("nom_mer", hostile)));
    EXPECT_EQ(selected([](const Query& row) { return row.integer("COD_RED"); }), std::vector<long long>{2});
}

// Table and column names cannot be bound as parameters and become part of the statement's text, so
// they are checked first. The four calls cover a column to update, a table, a column to insert and
// a column in a condition.
TEST_F(WriteTest, NamesThatAreNotPlainIdentifiersAreRefusedBeforeAnythingRuns) {
    insert_receipt(7);
    EXPECT_THROW(
        update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), {"sinc_quilmora = 2, vlr_des", "5"}),
        DatabaseError);
    EXPECT_THROW(select_file(dtm, "cupom_fiscal; DELETE FROM cupom_fiscal", Condition()), DatabaseError);
    EXPECT_THROW(insert_row(dtm, "mercadorias", {"cod_red) VALUES (9); --", "1"}), DatabaseError);
    EXPECT_THROW(select_file(dtm, "cupom_fiscal", Condition().equal("1=1 OR nro_cupom", "7")), DatabaseError);
    ASSERT_NO_THROW(dtm.dtmApiCommit());
    // Still the state the receipt was inserted with: neither the assignment nor the DELETE hidden
    // in the names took effect.
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal", "SINC_QUILMORA"), 1);
}

TEST_F(WriteTest, ARefusedValueRaisesTheServersMessageAndTheModuleGoesOn) {
    try {
        // February has no 30th day, so the server fails to convert the text to a date.
        insert_row(dtm, "cupom_fiscal", {"nro_cupom", "7", "nro_cx", "1", "data_cupom", "2023-02-30"});
        FAIL() << "an impossible date was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.sqlstate(), "22018");
        EXPECT_TRUE(error.refuses_data());
        EXPECT_NE(std::string(error.what()).find("conversion error"), std::string::npos) << error.what();
        // The message must be a single line, although Firebird reports an error in several parts.
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
    try {
        insert_receipt(7);
        // Repeats the key of the receipt inserted just above, and the server reports a constraint
        // violation, 23000.
        insert_row(dtm, "cupom_fiscal", {"nro_cupom", "7", "nro_cx", "1", "data_cupom", "2023-03-10"});
        FAIL() << "a duplicate key was accepted";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.sqlstate(), "23000");
        EXPECT_TRUE(error.refuses_data());
    }
    insert_row(dtm, "cupom_fiscal", {"nro_cupom", "8", "nro_cx", "1", "data_cupom", "2023-03-10"});
    EXPECT_NO_THROW(dtm.dtmApiCommit());
    // Receipts 7 and 8. The two refused inserts left no row behind, and no rollback was needed
    // before the insert that followed them.
    EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM cupom_fiscal", "N"), 2);
}

// Writing a row back takes it out of the cursor's own condition, since sinc_quilmora goes from 1
// to 2, and the commit comes between two fetches. The walk must still reach all five rows, so the
// commit may not close the cursor.
TEST_F(TransactionTest, AReceiptCursorKeepsFetchingWhileEachRowIsWrittenBackAndCommitted) {
    for (int nro = 1; nro <= 5; ++nro) insert_receipt(nro);
    // Pending as well, but of register 2; its state has to be 1 at the end.
    insert_receipt(6, 2);

    std::vector<long long> walked;
    dtm.open_receipts(Condition().equal("c.sinc_quilmora", "1").equal("c.nro_cx", "1"), 100, 100);
    long long nro = 0;
    long long nro_cx = 0;
    // One row for each call; a return of 0 ends the loop. Number and register are copied out
    // because the update runs after the callback has returned.
    while (dtm.read_receipts(1, [&](const Query& row) {
        nro = row.integer("NRO_CUPOM");
        nro_cx = row.integer("NRO_CX");
    }) == 1) {
        walked.push_back(nro);
        update_matriz(dtm, "cupom_fiscal",
                      Condition()
                          .equal("nro_cupom", std::to_string(nro))
                          .equal("nro_cx", std::to_string(nro_cx))
                          .equal("data_cupom", "2023-03-10"),
                      {"sinc_quilmora", "2"});
        ASSERT_NO_THROW(dtm.dtmApiCommit());
        // Committed at once: another connection sees each row as it is written back.
        EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = " + std::to_string(nro),
                             "SINC_QUILMORA"),
                  2);
    }
    EXPECT_EQ(walked, (std::vector<long long>{1, 2, 3, 4, 5}));
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = 6", "SINC_QUILMORA"), 1);
}

// The savepoint stands for one unit of work inside a larger transaction: a failing unit is taken
// back without losing the units finished before it.
TEST_F(TransactionTest, ASavepointUndoesItsOwnWorkAloneAndTheTransactionGoesOn) {
    const auto receipt = [&](int nro, const char* day) {
        insert_row(dtm, "cupom_fiscal", {"nro_cupom", std::to_string(nro), "nro_cx", "1", "data_cupom", day});
    };
    receipt(1, "2023-03-10");
    // Receipt 1 was inserted before this point, so no later rollback reaches it.
    dtm.savepoint("unidade");
    receipt(2, "2023-03-10");
    EXPECT_THROW(receipt(3, "2023-02-30"), DatabaseError);  // refused: the statement itself changed nothing
    dtm.rollback_to_savepoint("unidade");                  // and the unit's work before it is undone too
    dtm.savepoint("unidade");
    receipt(4, "2023-03-10");
    dtm.savepoint("unidade");  // releases the one before, its work kept
    receipt(5, "2023-03-10");
    // Goes back to the savepoint set after receipt 4, so 5 is undone and 4 stays.
    dtm.rollback_to_savepoint("unidade");
    dtm.rollback_to_savepoint("unidade");  // a savepoint stays after its rollback
    receipt(6, "2023-03-10");
    ASSERT_NO_THROW(dtm.dtmApiCommit());

    std::vector<long long> stored;
    for (auto q = db.select("SELECT nro_cupom FROM cupom_fiscal ORDER BY nro_cupom"); !q->eof(); q->next()) {
        stored.push_back(q->integer("NRO_CUPOM"));
    }
    // 2 was rolled back, 3 refused and 5 rolled back; 1, 4 and 6 reach the commit.
    EXPECT_EQ(stored, (std::vector<long long>{1, 4, 6}));
    // The savepoint's name becomes part of the statement's text, so it has to be a plain
    // identifier too.
    EXPECT_THROW(dtm.savepoint("x; COMMIT"), DatabaseError);
}

TEST_F(TransactionTest, AJobSeesWhatAnotherConnectionCommittedMeanwhile) {
    // Looking before the insert matters: the module's transaction has already read the table when
    // the other connection commits the receipt. Finding it afterwards shows that a statement sees
    // the latest committed data.
    EXPECT_FALSE(select_file(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7")));
    insert_receipt(7);
    EXPECT_TRUE(select_file(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7")));

    // And it may update a row the ERP changed after the job began.
    db.execute("UPDATE cupom_fiscal SET cod_operador = 3 WHERE nro_cupom = 7");
    // In a transaction with a fixed snapshot this update would fail as a conflict with the newer
    // version of the row.
    update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), {"sinc_quilmora", "2"});
    EXPECT_NO_THROW(dtm.dtmApiCommit());
}

TEST_F(TransactionTest, ARowTheErpHoldsLockedIsReadableAndItsUpdateGivesUpAfterTheLockWait) {
    // The wait shortened from 10 s to 2 s, taken by the transaction the
    // connect starts.
    const testing_support::ScopedEnvironment lock_wait("QUILMORA_TEST_ERP_LOCK_WAIT", "2");
    dtm.dtmConectArdeva(true);
    insert_receipt(7);
    Connection erp_program;
    erp_program.connect(db.path(), db.user(), db.password());
    // Left uncommitted on purpose, so erp_program holds the row's lock for the rest of the test.
    Query(erp_program).execute("UPDATE cupom_fiscal SET cod_operador = 9 WHERE nro_cupom = 7");  // not committed

    ASSERT_TRUE(select_file(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7")));
    // The last committed version.
    EXPECT_EQ(selected([](const Query& row) { return row.is_null("COD_OPERADOR"); }), std::vector<bool>{true});
    const auto start = std::chrono::steady_clock::now();
    try {
        update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "7"), {"sinc_quilmora", "2"});
        FAIL() << "updated a row another transaction holds";
    } catch (const DatabaseError& error) {
        // Eight seconds lies between the wait of 2 s set here and the usual 10 s, so the check
        // fails if the shorter wait was not taken up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "not the wait set";
        // The SQLSTATE of a serialization failure, which tells a lock conflict from refused data.
        EXPECT_EQ(error.sqlstate(), "40001");
        EXPECT_FALSE(error.refuses_data());  // the row's data was never looked at
        EXPECT_NE(std::string(error.what()).find("lock"), std::string::npos) << error.what();
    }
    // Giving up on the lock ends the statement and not the transaction, which can still commit.
    EXPECT_NO_THROW(dtm.dtmApiCommit());
}

// Ten seconds, unless a test build is given a shorter wait; never a longer one.
TEST(LockWait, TenSecondsUnlessATestBuildShortensIt) {
    EXPECT_EQ(Connection::lock_wait(), 10);
    const struct {
        const char* value;
        int wait;
    } cases[] = {{"2", 2}, {"60", 10}, {"-1", 10}};
    // 2 is taken as it is, 60 is held to the maximum of 10, and -1 is no usable wait and gives 10
    // as well.
    for (const auto& c : cases) {
        const testing_support::ScopedEnvironment wait("QUILMORA_TEST_ERP_LOCK_WAIT", c.value);
        EXPECT_EQ(Connection::lock_wait(), c.wait) << c.value;
    }
}

TEST_F(TransactionTest, AReadOnlyConnectionSeesTheDatabaseAsAtConnectWaitsForNoLockAndWritesNothing) {
    insert_receipt(7);
    insert_receipt(8);
    Connection erp_program;
    erp_program.connect(db.path(), db.user(), db.password());
    Query(erp_program).execute("UPDATE cupom_fiscal SET sinc_quilmora = 5 WHERE nro_cupom = 7");  // not committed

    // Connects while the other program's update is pending, so its view holds both receipts in
    // state 1.
    Connection looker;
    looker.connect(db.path(), db.user(), db.password(), Connection::Access::ReadOnly);
    Query seen(looker);
    const auto states = [&] {
        std::vector<long long> found;
        for (seen.open("SELECT sinc_quilmora FROM cupom_fiscal ORDER BY nro_cupom"); !seen.eof(); seen.next()) {
            found.push_back(seen.integer("SINC_QUILMORA"));
        }
        // Closed so that the same query can be opened again; both looks run on the one connection
        // and so in the same view.
        seen.close();
        return found;
    };
    EXPECT_EQ(states(), (std::vector<long long>{1, 1}));  // the locked row as last committed, at once

    // A job writes back and commits while the looker stays open: nothing
    // holds it up, and the looker keeps the view it began with.
    update_matriz(dtm, "cupom_fiscal", Condition().equal("nro_cupom", "8"), {"sinc_quilmora", "2"});
    EXPECT_NO_THROW(dtm.dtmApiCommit());
    erp_program.commit_retaining();
    // By now the database holds 5 for receipt 7 and 2 for receipt 8, both committed, yet the
    // looker still reads 1 and 1.
    EXPECT_EQ(states(), (std::vector<long long>{1, 1}));
    EXPECT_EQ(integer_of("SELECT sinc_quilmora FROM cupom_fiscal WHERE nro_cupom = 8", "SINC_QUILMORA"), 2);

    try {
        Query(looker).execute("UPDATE cupom_fiscal SET sinc_quilmora = 3");
        FAIL() << "a read-only connection wrote";
    } catch (const DatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("read-only"), std::string::npos) << error.what();
    }
}

TEST_F(TransactionTest, ReconnectingCommitsOpenWorkAndDisconnectingRollsItBack) {
    insert_row(dtm, "mercadorias", {"cod_red", "1"});
    // Connecting while connected commits the pending insert before the connection is made anew, so
    // row 1 is found from outside.
    dtm.dtmConectArdeva(true);
    EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM mercadorias WHERE cod_red = 1", "N"), 1);

    insert_row(dtm, "mercadorias", {"cod_red", "2"});
    // Disconnecting drops uncommitted work, so a caller that wants row 2 kept must commit first.
    dtm.dtmConectArdeva(false);
    EXPECT_FALSE(dtm.connected());
    EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM mercadorias WHERE cod_red = 2", "N"), 0);
}

// Results opened before a reconnect belong to the old connection. Both the selection and the
// receipt cursor must then read as empty, without an error and without leftover rows.
TEST_F(TransactionTest, ConnectingClosesTheOpenQueries) {
    insert_receipt(7);
    const auto number = [](const Query& row) { return row.integer("NRO_CUPOM"); };
    ASSERT_TRUE(select_file(dtm, "cupom_fiscal", Condition()));
    dtm.open_receipts(Condition(), 10, 10);
    dtm.dtmConectArdeva(true);
    EXPECT_TRUE(selected(number).empty());
    EXPECT_EQ(dtm.read_receipts(10, [](const Query&) {}), 0u);
    dtm.dtmConectArdeva(false);
    // Without a connection a new search throws, unlike the reads above, which just find nothing.
    EXPECT_THROW(select_file(dtm, "cupom_fiscal", Condition()), DatabaseError);
}

TEST_F(TransactionTest, ACommitOnALostConnectionThrowsAndTheNextJobConnectsAgain) {
    insert_receipt(7);
    dtm.open_receipts(Condition(), 10, 10);  // left open on the lost connection
    insert_row(dtm, "mercadorias", {"cod_red", "1"});
    // The server ends the module's attachment, as when the server restarts under it.
    db.execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION");

    // The commit has to throw, since returning normally would tell the job that its insert was
    // stored.
    EXPECT_THROW(dtm.dtmApiCommit(), DatabaseError);
    // The module does not reconnect by itself: statements fail until dtmConectArdeva(true) is
    // called.
    EXPECT_THROW(select_file(dtm, "mercadorias", Condition()), DatabaseError);
    // The server rolled the insert back when it ended the attachment.
    EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM mercadorias", "N"), 0);

    // Has to succeed although the old connection is dead and a cursor was left open on it.
    dtm.dtmConectArdeva(true);
    insert_row(dtm, "mercadorias", {"cod_red", "2"});
    EXPECT_NO_THROW(dtm.dtmApiCommit());
    EXPECT_EQ(integer_of("SELECT COUNT(*) AS n FROM mercadorias", "N"), 1);
}

// Ten seconds, unless a test build is given a shorter budget; never a longer one.
TEST(ConnectBudget, TenSecondsUnlessATestBuildShortensIt) {
    EXPECT_EQ(Connection::connect_timeout(), 10);
    const struct {
        const char* value;
        int budget;
    } cases[] = {{"3", 3}, {"30", 10}, {"0", 10}, {"x", 10}};
    // 3 shortens the budget, 30 is held to 10, and both 0 and the text x, which is no number,
    // leave it at 10.
    for (const auto& c : cases) {
        const testing_support::ScopedEnvironment budget("QUILMORA_TEST_ERP_CONNECT_TIMEOUT", c.value);
        EXPECT_EQ(Connection::connect_timeout(), c.budget) << c.value;
    }
}

// One way for a connect to fail. The message is a fragment to be found in the error's text, while
// the SQLSTATE has to match exactly.
struct BadConnection {
    const char* name;
    std::string path;
    std::string password;
    std::string message;
    std::string sqlstate;
};

TEST_F(ConnectTest, FailuresCarryFirebirdsMessageAndTheModuleConnectsAgainAfterwards) {
    // The connect's budget shortened from 10 s: the host that drops the
    // attempts is given up on within it, and the message names it.
    const testing_support::ScopedEnvironment budget("QUILMORA_TEST_ERP_CONNECT_TIMEOUT", "3");
    // Must live as long as the loop, because the last case's path and message are built from its
    // port number.
    const testing_support::DroppingPort dropping;
    const std::vector<BadConnection> cases = {
        {"missing database file", "127.0.0.1:/nonexistent/erp.fdb", db.password(), "No such file", "08001"},
        {"wrong password", db.path(), "wrong", "user name and password are not defined", "28000"},
        {"stopped server", testing_support::unreachable_server_path(), db.password(),
         "Unable to complete network request", "08006"},
        // Left to the system, a connect to such a host would take over two minutes.
        {"host dropping connection attempts", "127.0.0.1/" + std::to_string(dropping.port()) + ":/erp.fdb",
         db.password(),
         "O servidor do banco de dados 127.0.0.1/" + std::to_string(dropping.port()) + " não respondeu em 3 s",
         "08001"},
    };
    for (const BadConnection& bad : cases) {
        // New settings take effect at the next connect, so they are set before it.
        dtm.set_connection_settings({bad.path, db.user(), bad.password});
        const auto start = std::chrono::steady_clock::now();
        try {
            dtm.dtmConectArdeva(true);
            ADD_FAILURE() << bad.name << ": connected";
        } catch (const DatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << bad.name << ": "
                                                                                      << error.what();
            EXPECT_EQ(error.sqlstate(), bad.sqlstate) << bad.name;
        }
        // A loose bound for slow machines, well above the 3 s budget but far below the system's
        // own wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << bad.name;
        EXPECT_FALSE(dtm.connected()) << bad.name;

        // Going back to good settings after each failure shows that a failed connect leaves
        // nothing behind that blocks the next.
        dtm.set_connection_settings({db.path(), db.user(), db.password()});
        dtm.dtmConectArdeva(true);
        // The table is empty, so false is the expected answer; that it does not throw proves the
        // connection works.
        EXPECT_FALSE(select_file(dtm, "cupom_fiscal", Condition())) << bad.name;
    }
}

TEST(EmbeddedEngine, APlainPathIsOpenedWithoutAServer) {
#ifdef _WIN32
    GTEST_SKIP() << "the fbclient.dll built from Debian's source is the client alone, without the embedded engine "
                    "that opens a plain path";
#endif
    testing_support::TempFolder folder;
    // No host stands before the path, so the client opens the file itself instead of asking a
    // server.
    const std::string path = (folder.path() / "erp.fdb").string();
    testing_support::create_erp_database(path);

    TdtmApi dtm;
    dtm.set_connection_settings({path, "SYSDBA", "any"});  // the embedded engine does not check the password
    dtm.dtmConectArdeva(true);
    insert_row(dtm, "mercadorias", {"cod_red", "1", "nom_mer", "Pão de queijo"});
    ASSERT_NO_THROW(dtm.dtmApiCommit());
    ASSERT_TRUE(select_file(dtm, "mercadorias", Condition()));
    int rows = 0;
    each_selected_row(dtm, [&](const Query& row) {
        ++rows;
        EXPECT_EQ(row.text("NOM_MER"), "Pão de queijo");
    });
    // Guards the check inside the callback, which would pass unnoticed if no row were visited.
    EXPECT_EQ(rows, 1);
    // Releases the database file while its temporary folder still exists.
    dtm.dtmConectArdeva(false);
}

}  // namespace
}  // namespace quilmora::erp

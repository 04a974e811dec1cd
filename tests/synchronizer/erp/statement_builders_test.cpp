/*
 * Pins the SQL text that the builders produce, without a database. Names are written into the text
 * and so must pass the identifier check, while values leave it as ? marks and are bound
 * separately. Condition, the where clause and the insert and update builders all keep to this
 * split, and a refused name surfaces as a DatabaseError.
 */
#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/identifier.h"
#include "synchronizer/erp/statement_builders.h"
#include "tests/support/data_module_statements.h"

#include <gtest/gtest.h>

namespace quilmora::erp {
namespace {

TEST(Identifier, OnlyPlainNamesPass) {
    // The last name has 31 characters, the longest that passes; the list below ends with one of
    // 32.
    for (const char* name : {"nro_cupom", "Quilmora_promo", "QUILMORA_DELETE", "RDB$DATABASE", "a1",
                             "abcdefghijklmnopqrstuvwxyz01234"}) {
        EXPECT_TRUE(is_plain_identifier(name)) << name;
    }
    // A name starts with a letter, so a leading digit or underscore fails, as do accented letters
    // and a qualifying dot.
    for (const char* name : {"", "1abc", "_x", "nro cupom", "a;b", "x'--", "\"quoted\"", "ação", "c.nro_cx",
                             "abcdefghijklmnopqrstuvwxyz012345"}) {
        EXPECT_FALSE(is_plain_identifier(name)) << name;
    }
}

TEST(Identifier, OneAliasMayQualifyAColumn) {
    EXPECT_EQ(checked_name("c.nro_cx", true), "c.nro_cx");
    for (const char* name : {"c.nro_cx", "a.b.c", ".x", "x.", "c.1=1"}) {
        EXPECT_THROW(checked_name(name, false), DatabaseError) << name;
    }
    // Even where an alias is allowed, both sides of the single dot must be plain names: "1=1"
    // starts with a digit and "c " holds a blank.
    for (const char* name : {"a.b.c", ".x", "x.", "c.1=1", "c .x"}) {
        EXPECT_THROW(checked_name(name, true), DatabaseError) << name;
    }
}

TEST(Condition, TermsJoinedByAndWithEveryValueAsAParameter) {
    Condition condition = Condition().equal("nro_cupom", "2935").not_equal("sinc_quil", "99");
    // Null tests add a term but no value, so the seven terms end up with five marks and five
    // values, in the same order. The quotes in the third value never reach the SQL text.
    condition.append(Condition().less("i.nro_cx", "x' or '1'='1").is_null("cod_emp").not_null("c.data_cupom"));
    condition.at_least("data_cupom", "2020-11-01").at_most("data_cupom", "2020-11-30");
    EXPECT_EQ(condition.sql(),
              "nro_cupom = ? AND sinc_quil <> ? AND i.nro_cx < ? AND cod_emp IS NULL AND c.data_cupom IS NOT NULL"
              " AND data_cupom >= ? AND data_cupom <= ?");
    EXPECT_EQ(condition.values(),
              (std::vector<std::string>{"2935", "99", "x' or '1'='1", "2020-11-01", "2020-11-30"}));
    EXPECT_EQ(where_clause(condition), " WHERE " + condition.sql());
    // With no terms there is no WHERE at all, so the statement then covers the whole table.
    EXPECT_EQ(where_clause(Condition()), "");
    EXPECT_THROW(Condition().equal("nro_cupom = 1 OR 1", "1").sql(), DatabaseError);
}

struct MatrizCase {
    // mDados is a flat list of name, value, name, value.
    const char* name;
    testing_support::ColumnValues mDados;
    Assignments expected;
};

TEST(UpdateMatriz, AssignmentList) {
    // A pair is dropped when both halves are empty; an empty value under a real name stays, so a
    // column can be set to empty text. A trailing name without a value is ignored.
    const std::vector<MatrizCase> cases = {
        {"commas and quotes kept", {"tit_prom", "D'Avila \"Pães\", 2", "vlr_des", "1,5"},
         {{"tit_prom", "D'Avila \"Pães\", 2"}, {"vlr_des", "1,5"}}},
        {"empty value kept", {"cpf_cli", ""}, {{"cpf_cli", ""}}},
        {"empty pair skipped", {"", "", "sinc_quilmora", "2"}, {{"sinc_quilmora", "2"}}},
        {"all pairs empty", {"", "", "", ""}, {}},
        {"odd element ignored", {"sinc_quilmora", "2", "vlr_des"}, {{"sinc_quilmora", "2"}}},
    };
    for (const MatrizCase& c : cases) EXPECT_EQ(testing_support::matriz_assignments(c.mDados), c.expected) << c.name;
    EXPECT_EQ(testing_support::column_value_pairs({"tit_prom", "a,'b'", "x"}), (Assignments{{"tit_prom", "a,'b'"}}));
}

TEST(Statements, NamesAreCheckedAndValuesBecomeMarks) {
    const Assignments pairs = {{"id_prom", "1); DROP TABLE x; --"}, {"tit_prom", "a"}};
    EXPECT_EQ(insert_sql("Quilmora_promo", pairs), "INSERT INTO Quilmora_promo (id_prom, tit_prom) VALUES (?, ?)");
    // The text has no WHERE: unless the caller appends one, the update reaches every row.
    EXPECT_EQ(update_sql("Quilmora_promo", pairs), "UPDATE Quilmora_promo SET id_prom = ?, tit_prom = ?");
    EXPECT_EQ(update_or_insert_sql("Quilmora_item", pairs, {"id_prom", "tit_prom"}),
              "UPDATE OR INSERT INTO Quilmora_item (id_prom, tit_prom) VALUES (?, ?) MATCHING (id_prom, tit_prom)");
    EXPECT_EQ(select_all_sql("cupom_fiscal"), "SELECT * FROM cupom_fiscal");
    // MATCHING needs at least one column; Firebird would fall back to the primary key if the
    // clause were left out.
    EXPECT_THROW(update_or_insert_sql("Quilmora_item", pairs, {}), DatabaseError);
    EXPECT_THROW(update_or_insert_sql("Quilmora_item", pairs, {"id_prom) OR (1=1"}), DatabaseError);
    EXPECT_THROW(insert_sql("Quilmora_promo", {}), DatabaseError);
    EXPECT_THROW(update_sql("Quilmora_promo", {{"", "x"}}), DatabaseError);
    // Unlike in Condition, an alias is refused here, both on the table and on the columns written.
    EXPECT_THROW(update_sql("c.cupom_fiscal", pairs), DatabaseError);
    EXPECT_THROW(insert_sql("cupom_fiscal", {{"c.nro_cx", "1"}}), DatabaseError);
}

}  // namespace
}  // namespace quilmora::erp

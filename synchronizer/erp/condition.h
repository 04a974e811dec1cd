#pragma once

#include <string>
#include <vector>

#include "common/dates.h"

namespace quilmora::erp {

enum class Comparison { Equal, NotEqual, Less, AtMost, AtLeast, IsNull, IsNotNull };

struct ConditionTerm {
    std::string column;
    Comparison comparison;
    std::string value;  // UTF-8 text; the server converts it to the column's type; none for the null tests
};

// A row condition (StringCondicao): terms "column comparison value" joined by
// AND. Columns are plain names from the program's own lists, optionally
// qualified by a table alias ("i.nro_cupom"); values are always bound as text
// parameters, never written into the statement. Dates go as "AAAA-MM-DD".
//
//   Condition().equal("nro_cupom", "2935").equal("nro_cx", "1").less("sinc_quil", "99")
class Condition {
public:
    Condition& equal(std::string column, std::string value);
    Condition& not_equal(std::string column, std::string value);
    Condition& less(std::string column, std::string value);
    Condition& at_most(std::string column, std::string value);   // "column <= ?"
    Condition& at_least(std::string column, std::string value);  // "column >= ?"
    // "column IS NULL" and "column IS NOT NULL": terms without a value.
    Condition& is_null(std::string column);
    Condition& not_null(std::string column);
    // Adds every term of `other` after this condition's own.
    Condition& append(const Condition& other);

    bool empty() const { return terms_.empty(); }
    const std::vector<ConditionTerm>& terms() const { return terms_; }

    // "nro_cupom = ? AND nro_cx = ?", names checked (DatabaseError otherwise);
    // empty for a condition without terms.
    std::string sql() const;
    // The values in the order of the "?" of sql(); the null tests have none.
    std::vector<std::string> values() const;

private:
    Condition& add(std::string column, Comparison comparison, std::string value);

    std::vector<ConditionTerm> terms_;
};

// A day as the statements' parameters and the conditions' values take it:
// "AAAA-MM-DD".
std::string sql_date(const common::Date& day);

// " WHERE " followed by the condition's sql(), or nothing for an empty condition.
std::string where_clause(const Condition& condition);

}  // namespace quilmora::erp

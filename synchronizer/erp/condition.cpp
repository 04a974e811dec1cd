/*
 * Builds the SQL text and the bound values of a row condition. The builder methods pass through
 * add(), which appends one term in call order; sql() and values() later walk that same list, so
 * the first value belongs to the first question mark and so on. This match holds as long as
 * operator_text() and takes_value() agree on which comparisons carry no value. Column names are
 * not checked while terms are added, but when sql() writes them.
 */
#include "synchronizer/erp/condition.h"

#include "synchronizer/erp/identifier.h"

namespace quilmora::erp {

namespace {

const char* operator_text(Comparison comparison) {
    switch (comparison) {
    case Comparison::Equal: return " = ?";
    case Comparison::NotEqual: return " <> ?";
    case Comparison::Less: return " < ?";
    case Comparison::AtMost: return " <= ?";
    case Comparison::AtLeast: return " >= ?";
    case Comparison::IsNull: return " IS NULL";
    case Comparison::IsNotNull: return " IS NOT NULL";
    }
    // Reached by a value outside the enumeration; takes_value() is true for it as well, so text
    // and values still match.
    return " = ?";
}

bool takes_value(Comparison comparison) {
    return comparison != Comparison::IsNull && comparison != Comparison::IsNotNull;
}

}  // namespace

Condition& Condition::equal(std::string column, std::string value) {
    return add(std::move(column), Comparison::Equal, std::move(value));
}

Condition& Condition::not_equal(std::string column, std::string value) {
    return add(std::move(column), Comparison::NotEqual, std::move(value));
}

Condition& Condition::less(std::string column, std::string value) {
    return add(std::move(column), Comparison::Less, std::move(value));
}

Condition& Condition::at_most(std::string column, std::string value) {
    return add(std::move(column), Comparison::AtMost, std::move(value));
}

Condition& Condition::at_least(std::string column, std::string value) {
    return add(std::move(column), Comparison::AtLeast, std::move(value));
}

Condition& Condition::is_null(std::string column) {
    return add(std::move(column), Comparison::IsNull, {});
}

Condition& Condition::not_null(std::string column) {
    return add(std::move(column), Comparison::IsNotNull, {});
}

Condition& Condition::append(const Condition& other) {
    terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
    return *this;
}

Condition& Condition::add(std::string column, Comparison comparison, std::string value) {
    terms_.push_back({std::move(column), comparison, std::move(value)});
    return *this;
}

std::string Condition::sql() const {
    std::string text;
    for (const ConditionTerm& term : terms_) {
        if (!text.empty()) text += " AND ";
        text += checked_name(term.column, true);
        text += operator_text(term.comparison);
    }
    return text;
}

// For equal("a", "1").is_null("b").less("c", "9") the text is "a = ? AND b IS NULL AND c < ?" and
// the values are "1" and "9".
std::vector<std::string> Condition::values() const {
    std::vector<std::string> values;
    values.reserve(terms_.size());
    for (const ConditionTerm& term : terms_) {
        if (takes_value(term.comparison)) values.push_back(term.value);
    }
    return values;
}

// The leading space lets the clause be joined straight onto a statement.
std::string where_clause(const Condition& condition) {
    return condition.empty() ? std::string() : " WHERE " + condition.sql();
}

std::string sql_date(const common::Date& day) { return common::Formata_Data(common::DateTime{day, {}}, "AAAA-MM-DD"); }

}  // namespace quilmora::erp

#include "synchronizer/erp/statement_builders.h"

#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/identifier.h"

namespace erp {

namespace {

const std::string& checked_table(const std::string& table) {
    return checked_name(table, false);
}

const Assignments& non_empty(const Assignments& assignments, const char* statement, const std::string& table) {
    if (assignments.empty()) throw DatabaseError(std::string(statement) + " " + table + " names no column");
    return assignments;
}

}  // namespace

Assignments column_value_pairs(const ColumnValues& mDados) {
    Assignments pairs;
    for (std::size_t i = 0; i + 1 < mDados.size(); i += 2) pairs.push_back({mDados[i], mDados[i + 1]});
    return pairs;
}

Assignments matriz_assignments(const ColumnValues& mDados) {
    Assignments assignments;
    for (Assignment& pair : column_value_pairs(mDados)) {
        if (!pair.value.empty() || !pair.column.empty()) assignments.push_back(std::move(pair));
    }
    return assignments;
}

std::vector<std::string> assigned_values(const Assignments& assignments) {
    std::vector<std::string> values;
    values.reserve(assignments.size());
    for (const Assignment& a : assignments) values.push_back(a.value);
    return values;
}

std::string select_all_sql(const std::string& table) {
    return "SELECT * FROM " + checked_table(table);
}

std::string insert_sql(const std::string& table, const Assignments& assignments) {
    std::string columns;
    std::string marks;
    for (const Assignment& a : non_empty(assignments, "INSERT INTO", table)) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += checked_name(a.column, false);
        marks += "?";
    }
    return "INSERT INTO " + checked_table(table) + " (" + columns + ") VALUES (" + marks + ")";
}

std::string update_sql(const std::string& table, const Assignments& assignments) {
    std::string sets;
    for (const Assignment& a : non_empty(assignments, "UPDATE", table)) {
        if (!sets.empty()) sets += ", ";
        sets += checked_name(a.column, false) + " = ?";
    }
    return "UPDATE " + checked_table(table) + " SET " + sets;
}

}  // namespace erp

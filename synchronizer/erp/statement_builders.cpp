/*
 * Turns a table name and a list of column assignments into parameterised SQL, with names passing
 * through checked_name before they enter the returned text. The marks follow the order of the
 * list, so the values to bind are those assigned_values gives for the same list. Any change to the
 * list between the two calls would put values under the wrong columns.
 */
#include "synchronizer/erp/statement_builders.h"

#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/identifier.h"

namespace quilmora::erp {

namespace {

const std::string& checked_table(const std::string& table) {
    return checked_name(table, false);
}

// Hands back the very list it was given, so the check can sit inside the expression that uses it
// and no statement is returned without columns.
const Assignments& non_empty(const Assignments& assignments, const char* statement, const std::string& table) {
    if (assignments.empty()) throw DatabaseError(std::string(statement) + " " + table + " names no column");
    return assignments;
}

// " (a, b) VALUES (?, ?)"
std::string columns_and_values(const Assignments& assignments) {
    // Both strings grow in the same pass, one mark per column, which keeps their counts equal.
    std::string columns;
    std::string marks;
    for (const Assignment& a : assignments) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += checked_name(a.column, false);
        marks += "?";
    }
    return " (" + columns + ") VALUES (" + marks + ")";
}

}  // namespace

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
    return "INSERT INTO " + checked_table(table) + columns_and_values(non_empty(assignments, "INSERT INTO", table));
}

std::string update_sql(const std::string& table, const Assignments& assignments) {
    std::string sets;
    for (const Assignment& a : non_empty(assignments, "UPDATE", table)) {
        if (!sets.empty()) sets += ", ";
        sets += checked_name(a.column, false) + " = ?";
    }
    // Run as it stands, this changes every row of the table. The parameters of a WHERE added after
    // it come after the assigned values.
    return "UPDATE " + checked_table(table) + " SET " + sets;
}

std::string update_or_insert_sql(const std::string& table, const Assignments& assignments,
                                 const std::vector<std::string>& matching) {
    // The matching columns add no marks, because the server looks for the row by the values in the
    // VALUES list. Each of them must therefore be among the assigned columns too, which is not
    // checked here.
    std::string keys;
    for (const std::string& column : matching) keys += (keys.empty() ? "" : ", ") + checked_name(column, false);
    if (keys.empty()) throw DatabaseError("UPDATE OR INSERT INTO " + table + " matches no column");
    return "UPDATE OR INSERT INTO " + checked_table(table) +
           columns_and_values(non_empty(assignments, "UPDATE OR INSERT INTO", table)) + " MATCHING (" + keys + ")";
}

}  // namespace quilmora::erp

#pragma once
// Statement texts of the select, insert and update operations the named reads
// and writes build on. Table
// and column names are checked to be plain names; values never enter the
// text: each becomes a "?" bound as a text parameter.

#include <string>
#include <vector>

namespace quilmora::erp {

struct Assignment {
    std::string column;
    std::string value;

    friend bool operator==(const Assignment& a, const Assignment& b) {
        return a.column == b.column && a.value == b.value;
    }
};
// The columns a statement sets and their values, in order.
using Assignments = std::vector<Assignment>;

// The values of an assignment list, in order, as the statement's parameters.
std::vector<std::string> assigned_values(const Assignments& assignments);

// "SELECT * FROM table"
std::string select_all_sql(const std::string& table);
// "INSERT INTO table (a, b) VALUES (?, ?)"; DatabaseError for an empty list.
std::string insert_sql(const std::string& table, const Assignments& assignments);
// "UPDATE table SET a = ?, b = ?"; DatabaseError for an empty list.
std::string update_sql(const std::string& table, const Assignments& assignments);
// "UPDATE OR INSERT INTO table (a, b) VALUES (?, ?) MATCHING (a)": every row
// whose `matching` columns hold the values the list gives them is updated,
// and the row is inserted when there is none; DatabaseError for an empty
// list or matching.
std::string update_or_insert_sql(const std::string& table, const Assignments& assignments,
                                 const std::vector<std::string>& matching);

}  // namespace quilmora::erp

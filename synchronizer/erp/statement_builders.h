#pragma once
// Statement texts of the generic select, insert and update operations. Table
// and column names are checked to be plain names; values never enter the
// text: each becomes a "?" bound as a text parameter.

#include <string>
#include <vector>

namespace quilmora::erp {

// mDados: column name at position 2k, its value at 2k+1; an odd last element
// is ignored.
using ColumnValues = std::vector<std::string>;

struct Assignment {
    std::string column;
    std::string value;

    friend bool operator==(const Assignment& a, const Assignment& b) {
        return a.column == b.column && a.value == b.value;
    }
};
// strValues of UPDATEFILE: the columns to set and their values, in order.
using Assignments = std::vector<Assignment>;

// The complete pairs of a column/value list, as given.
Assignments column_value_pairs(const ColumnValues& mDados);

// The assignment list of UPDATEFILE_Matriz: every pair with a column name or
// a value, the value exactly as given (an empty one assigns the empty text),
// as an insert stores it; a pair with neither is skipped. Values are bound,
// and numbers are written with a point already, so no character needs
// replacing: an update stores the same text an insert of the row would.
Assignments matriz_assignments(const ColumnValues& mDados);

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

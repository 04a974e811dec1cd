#pragma once

#include <stdexcept>
#include <string>

namespace quilmora::erp {

// Every failure of the ERP database layer: a connection, statement or commit
// the server refused (with the server's own message, on one line, and its
// SQLSTATE) or a request this layer refuses before sending it (an unsafe
// name, a column the result does not have; no SQLSTATE then).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& message, std::string sqlstate = {})
        : std::runtime_error(message), sqlstate_(std::move(sqlstate)) {}

    // Five characters such as "28000" or "42S02"; empty when the server was not asked.
    const std::string& sqlstate() const { return sqlstate_; }
    // The server refused a value the statement gave it: a data exception
    // (SQLSTATE class 22: a text that is no number or date, one too long, a
    // number out of range) or a constraint of the table (class 23). The
    // statement changed nothing and the transaction goes on.
    bool refuses_data() const { return sqlstate_.rfind("22", 0) == 0 || sqlstate_.rfind("23", 0) == 0; }

private:
    std::string sqlstate_;
};

}  // namespace quilmora::erp

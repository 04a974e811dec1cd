#pragma once

#include "common/dates.h"
#include "synchronizer/erp/blob_id.h"
#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/parameter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace quilmora::erp {

class Connection;

// A statement of a Connection: a select read as a cursor, or a write.
//
// Every parameter is bound as text (UTF-8 here, Windows-1252 on the wire) and
// converted by the server to the type the statement gives it. Columns are read
// by name, without regard to letter case, with typed accessors; a NULL reads
// as 0, an empty text or the zero date 30/12/1899, and is_null tells it apart.
// A cursor stays usable while other statements of the same transaction run
// and commit with commit-retaining. Failures throw DatabaseError.
class Query {
public:
    explicit Query(Connection& connection);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Closes what was open, prepares `sql` and opens it on its first row.
    // `params` fill the "?" of the statement in order.
    void open(const std::string& sql, const std::vector<std::string>& params = {});
    // Opens `sql_prefix` + where_clause(condition) + " " + `sql_suffix`, the
    // condition's values as parameters.
    void open(const std::string& sql_prefix, const Condition& condition, const std::string& sql_suffix);
    // Closes what was open, prepares `sql` and executes it once; returns the
    // number of rows it inserted, changed or deleted.
    unsigned long long execute(const std::string& sql, const std::vector<std::string>& params = {});

    // A statement run many times is prepared once: prepare() closes what was
    // open and prepares `sql`; then open_prepared() opens a cursor on it (the
    // previous cursor closed first) and execute_prepared() runs it once,
    // returning the rows changed, as often as needed until close().
    void prepare(const std::string& sql);
    void open_prepared(const Parameters& params);
    unsigned long long execute_prepared(const Parameters& params);
    // Ends the open cursor and keeps the statement prepared.
    void close_cursor();
    // open_prepared / execute_prepared of `sql`, prepared only when it is not
    // the statement prepared last: a statement run again and again with other
    // values is prepared once.
    void open_reused(const std::string& sql, const Parameters& params);
    unsigned long long execute_reused(const std::string& sql, const Parameters& params);
    // The server's plan of the prepared statement.
    std::string plan() const;
    // Never fails: a cursor whose connection broke is just dropped.
    void close();

    bool is_open() const { return cursor_ != nullptr; }
    // True when there is no current row: after the last one, or closed.
    bool eof() const { return eof_; }
    // Moves to the next row; at the end eof() becomes true.
    void next();

    // Reads of the current row; throw DatabaseError when there is none, the
    // column does not exist or its type does not fit the accessor.
    bool is_null(std::string_view column) const;
    // SMALLINT, INTEGER, BIGINT.
    long long integer(std::string_view column) const;
    // Any number: NUMERIC/DECIMAL scaled exactly, floating-point, integers.
    double decimal(std::string_view column) const;
    // DATE, or the date part of a TIMESTAMP.
    common::Date date(std::string_view column) const;
    // TIME, or the time part of a TIMESTAMP (whole seconds).
    common::TimeOfDay time(std::string_view column) const;
    // TIMESTAMP, or a DATE at midnight.
    common::DateTime timestamp(std::string_view column) const;
    // CHAR (without its blank padding), VARCHAR and BLOB SUB_TYPE TEXT, as UTF-8.
    std::string text(std::string_view column) const;
    // A row's RDB$DB_KEY, as a parameter takes it back to name that row.
    std::string db_key(std::string_view column) const;
    // A BLOB column's id, to read it later with Connection::read_blob (a
    // large text need not be read with its row); nothing for NULL.
    std::optional<BlobId> blob(std::string_view column) const;

private:
    struct Column {
        std::string name;  // upper case
        unsigned type;     // SQL_* without the nullable bit
        int sub_type;
        int scale;
        unsigned length;
        unsigned offset;
        unsigned null_offset;
    };

    void fetch();
    const Column& column(std::string_view name) const;
    const unsigned char* data(const Column& column) const;
    bool null_at(const Column& column) const;
    std::string read_blob(const Column& column) const;

    Connection& connection_;
    Firebird::IStatement* statement_ = nullptr;
    std::string statement_sql_;  // the text of statement_
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::IMessageMetadata* row_metadata_ = nullptr;
    std::vector<Column> columns_;
    std::vector<unsigned char> row_;
    bool eof_ = true;
};

}  // namespace quilmora::erp

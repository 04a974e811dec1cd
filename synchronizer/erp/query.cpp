/*
 * Runs SQL through Firebird's object API and decodes result rows from one raw byte buffer.
 * Preparing a statement records its output layout as a table of column types and offsets; opening
 * it binds the parameters and fetches the first row at once. Every fetch overwrites the same
 * buffer, and the typed accessors find their column in the table and read from there. The
 * end-of-rows flag guards that buffer: while it is set, a column lookup throws. The reused calls
 * keep a statement for as long as its text stays the same, while the one-shot calls prepare
 * afresh.
 */
#include "synchronizer/erp/query.h"

#include "common/encoding.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/firebird_client.h"
#include "synchronizer/erp/text_parameters.h"

#include <cstdint>
#include <cstring>

namespace quilmora::erp {

namespace {

using Firebird::ThrowStatusWrapper;

// Copies the bytes out instead of casting the pointer, because a plain byte buffer promises
// neither the alignment nor the object type of the value.
template <typename Value>
Value load(const unsigned char* data) {
    Value value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

bool is_integer_type(unsigned type) {
    return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
}

// The default branch takes 64-bit values, so callers must have passed is_integer_type first.
long long load_integer(unsigned type, const unsigned char* data) {
    switch (type) {
    case SQL_SHORT: return load<std::int16_t>(data);
    case SQL_LONG: return load<std::int32_t>(data);
    default: return load<std::int64_t>(data);
    }
}

// An exact NUMERIC/DECIMAL value: the stored whole number scaled by ten to
// `scale`; dividing by an exact power of ten gives the nearest double.
double scaled(long long stored, int scale) {
    // A stored 12345 with scale -2 builds a power of 100 and gives 123.45; a positive scale
    // multiplies instead.
    double power = 1;
    for (int i = 0; i < (scale < 0 ? -scale : scale); ++i) power *= 10;
    return scale < 0 ? static_cast<double>(stored) / power : static_cast<double>(stored) * power;
}

common::Date decode_date(ISC_DATE stored) {
    unsigned year = 0, month = 0, day = 0;
    fb::util()->decodeDate(stored, &year, &month, &day);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

common::TimeOfDay decode_time(ISC_TIME stored) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    fb::util()->decodeTime(stored, &hours, &minutes, &seconds, &fractions);
    return {static_cast<int>(hours), static_cast<int>(minutes), static_cast<int>(seconds)};
}

DatabaseError type_mismatch(const std::string& column, const char* wanted) {
    return DatabaseError("column " + column + " is not " + wanted);
}

}  // namespace

Query::Query(Connection& connection) : connection_(connection) {}

Query::~Query() {
    close();
}

void Query::prepare(const std::string& sql) {
    // Besides freeing the earlier statement, this empties the column table, to which the loop
    // below only appends.
    close();
    try {
        fb::guarded([&](ThrowStatusWrapper* status) {
            // The statement's text travels in the connection's bytes like its values.
            const std::string bytes = common::utf8_to_cp1252(sql);
            statement_ = connection_.attachment()->prepare(status, connection_.transaction(),
                                                           static_cast<unsigned>(bytes.size()), bytes.c_str(),
                                                           SQL_DIALECT_V6,
                                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            row_metadata_ = statement_->getOutputMetadata(status);
            const unsigned count = row_metadata_->getCount(status);
            for (unsigned i = 0; i < count; ++i) {
                // Columns are known by alias, so "count(*) as n" is found as N. Firebird sets the
                // lowest bit of a type for a nullable column, 497 for SQL_LONG's 496; clearing it
                // lets the accessors compare with the plain constants.
                columns_.push_back({common::upper_ascii(row_metadata_->getAlias(status, i)),
                                    row_metadata_->getType(status, i) & ~1u, row_metadata_->getSubType(status, i),
                                    row_metadata_->getScale(status, i), row_metadata_->getLength(status, i),
                                    row_metadata_->getOffset(status, i), row_metadata_->getNullOffset(status, i)});
            }
            // One buffer holds a whole row, values and null flags alike, at the offsets just
            // recorded.
            row_.assign(row_metadata_->getMessageLength(status), 0);
        });
        statement_sql_ = sql;
    } catch (...) {
        // The failure may have come after the statement was obtained but before its layout was
        // complete; closing drops whatever exists, so a half-described statement is never reused.
        close();
        throw;
    }
}

void Query::open_reused(const std::string& sql, const Parameters& params) {
    // The texts are compared exactly, so values belong in the parameters: a value written into the
    // SQL would force a new prepare each time.
    if (statement_ == nullptr || sql != statement_sql_) prepare(sql);
    open_prepared(params);
}

unsigned long long Query::execute_reused(const std::string& sql, const Parameters& params) {
    if (statement_ == nullptr || sql != statement_sql_) prepare(sql);
    return execute_prepared(params);
}

void Query::open_prepared(const Parameters& params) {
    close_cursor();
    if (statement_ == nullptr) throw DatabaseError("no statement prepared to open");
    fb::guarded([&](ThrowStatusWrapper* status) {
        TextParameters input(status, statement_, params);
        // Passing the statement's own output metadata makes rows arrive in the layout from which
        // the column offsets were taken.
        cursor_ = statement_->openCursor(status, connection_.transaction(), input.metadata(), input.buffer(),
                                         row_metadata_, 0);
    });
    // Fetching here settles eof() before the caller's first test, so a loop over an empty result
    // ends without a pass.
    fetch();
}

unsigned long long Query::execute_prepared(const Parameters& params) {
    close_cursor();
    if (statement_ == nullptr) throw DatabaseError("no statement prepared to execute");
    return fb::guarded([&](ThrowStatusWrapper* status) {
        TextParameters input(status, statement_, params);
        // No output buffer is given, so this path is for statements whose rows are not wanted; the
        // count below belongs to this run.
        statement_->execute(status, connection_.transaction(), input.metadata(), input.buffer(), nullptr, nullptr);
        return statement_->getAffectedRecords(status);
    });
}

std::string Query::plan() const {
    if (statement_ == nullptr) return {};
    return fb::guarded([&](ThrowStatusWrapper* status) {
        const char* text = statement_->getPlan(status, false);
        return text == nullptr ? std::string() : common::cp1252_to_utf8(text);
    });
}

void Query::open(const std::string& sql, const std::vector<std::string>& params) {
    prepare(sql);
    try {
        open_prepared(text_parameters(params));
    } catch (...) {
        // A failed one-shot open leaves nothing prepared, unlike open_reused, which keeps its
        // statement for the next attempt.
        close();
        throw;
    }
}

void Query::open(const std::string& sql_prefix, const Condition& condition, const std::string& sql_suffix) {
    // The clause and the values must come from the same condition, so that each "?" meets its own
    // value.
    std::string sql = sql_prefix + where_clause(condition);
    if (!sql_suffix.empty()) sql += " " + sql_suffix;
    open(sql, condition.values());
}

unsigned long long Query::execute(const std::string& sql, const std::vector<std::string>& params) {
    prepare(sql);
    try {
        // The count is taken before close() frees the statement it is asked of.
        const unsigned long long affected = execute_prepared(text_parameters(params));
        close();
        return affected;
    } catch (...) {
        close();
        throw;
    }
}

void Query::close_cursor() {
    fb::finish_or_release(cursor_, [](auto* cursor, ThrowStatusWrapper* status) { cursor->close(status); });
    // The last row's bytes remain in the buffer; this flag keeps the accessors from reading them.
    eof_ = true;
}

void Query::close() {
    // The cursor goes before the statement it was opened on. Each step accepts what is already
    // gone, so repeated calls and the destructor's call do no harm.
    close_cursor();
    fb::finish_or_release(statement_, [](auto* statement, ThrowStatusWrapper* status) { statement->free(status); });
    if (row_metadata_ != nullptr) row_metadata_->release();
    row_metadata_ = nullptr;
    statement_sql_.clear();
    columns_.clear();
    row_.clear();
}

void Query::next() {
    // Past the end or without a cursor this does nothing, so eof() stays true.
    if (cursor_ != nullptr && !eof_) fetch();
}

void Query::fetch() {
    const int result = fb::guarded(
        [&](ThrowStatusWrapper* status) { return cursor_->fetchNext(status, row_.data()); });
    eof_ = result != Firebird::IStatus::RESULT_OK;
}

const Query::Column& Query::column(std::string_view name) const {
    if (eof_) throw DatabaseError("no current row to read column " + std::string(name) + " from");
    const std::string wanted = common::upper_ascii(name);
    // When two columns share an alias the first one wins; give them different aliases to reach
    // both.
    for (const Column& c : columns_) {
        if (c.name == wanted) return c;
    }
    throw DatabaseError("the result has no column " + wanted);
}

const unsigned char* Query::data(const Column& column) const {
    return row_.data() + column.offset;
}

bool Query::null_at(const Column& column) const {
    // The null flag is a separate 16-bit value in the row, nonzero for NULL, so it must be checked
    // before the data is used.
    return load<std::int16_t>(row_.data() + column.null_offset) != 0;
}

bool Query::is_null(std::string_view name) const {
    return null_at(column(name));
}

long long Query::integer(std::string_view name) const {
    const Column& c = column(name);
    // NUMERIC columns are stored as whole numbers too: 12.50 with scale -2 lies there as 1250, and
    // the scale test stops it from being returned as such. A wrong type throws even when the value
    // is NULL.
    if (!is_integer_type(c.type) || c.scale != 0) throw type_mismatch(c.name, "an integer");
    return null_at(c) ? 0 : load_integer(c.type, data(c));
}

double Query::decimal(std::string_view name) const {
    const Column& c = column(name);
    const bool null = null_at(c);
    if (is_integer_type(c.type)) return null ? 0 : scaled(load_integer(c.type, data(c)), c.scale);
    if (c.type == SQL_FLOAT) return null ? 0 : load<float>(data(c));
    if (c.type == SQL_DOUBLE || c.type == SQL_D_FLOAT) return null ? 0 : load<double>(data(c));
    throw type_mismatch(c.name, "a number");
}

common::Date Query::date(std::string_view name) const {
    const Column& c = column(name);
    if (c.type != SQL_TYPE_DATE && c.type != SQL_TIMESTAMP) throw type_mismatch(c.name, "a date");
    // A timestamp begins with its date part, so the same load serves both types.
    return null_at(c) ? common::Date{} : decode_date(load<ISC_DATE>(data(c)));
}

common::TimeOfDay Query::time(std::string_view name) const {
    const Column& c = column(name);
    if (c.type == SQL_TYPE_TIME) return null_at(c) ? common::TimeOfDay{} : decode_time(load<ISC_TIME>(data(c)));
    if (c.type == SQL_TIMESTAMP) return timestamp(name).time;
    throw type_mismatch(c.name, "a time of day");
}

common::DateTime Query::timestamp(std::string_view name) const {
    const Column& c = column(name);
    // Delegating to date() also covers NULL, which comes back as the zero date.
    if (c.type == SQL_TYPE_DATE) return {date(name), {}};
    if (c.type != SQL_TIMESTAMP) throw type_mismatch(c.name, "a timestamp");
    if (null_at(c)) return {};
    const auto stored = load<ISC_TIMESTAMP>(data(c));
    return {decode_date(stored.timestamp_date), decode_time(stored.timestamp_time)};
}

std::string Query::text(std::string_view name) const {
    const Column& c = column(name);
    const bool blob_text = c.type == SQL_BLOB && c.sub_type == isc_blob_text;
    if (c.type != SQL_TEXT && c.type != SQL_VARYING && !blob_text) throw type_mismatch(c.name, "text");
    if (null_at(c)) return {};
    std::string bytes;
    if (c.type == SQL_TEXT) {
        bytes.assign(reinterpret_cast<const char*>(data(c)), c.length);
        // For a value of blanks alone the search finds nothing, and adding 1 to that result wraps
        // to 0, so everything is erased.
        bytes.erase(bytes.find_last_not_of(' ') + 1);
    } else if (c.type == SQL_VARYING) {
        // A VARCHAR starts with a two-byte length: "abc" has 3 there and its characters from
        // offset 2. Trailing blanks are kept, since they are part of the value.
        bytes.assign(reinterpret_cast<const char*>(data(c)) + sizeof(std::uint16_t), load<std::uint16_t>(data(c)));
    } else {
        bytes = read_blob(c);
    }
    return common::cp1252_to_utf8(bytes);
}

std::string Query::db_key(std::string_view name) const {
    const Column& c = column(name);
    // The key is binary, so its full length is taken and no trailing blank is trimmed, as one may
    // be a real byte. NULL throws here instead of reading as empty, since it could name no row.
    if (c.type != SQL_TEXT || null_at(c)) throw type_mismatch(c.name, "a db key");
    // Every byte survives the way to UTF-8 and back into a text parameter.
    return common::cp1252_to_utf8(std::string_view(reinterpret_cast<const char*>(data(c)), c.length));
}

std::string Query::read_blob(const Column& column) const {
    BlobId id;
    // The row holds only the blob's id; the content takes a further read through the connection.
    std::memcpy(id.bytes.data(), data(column), id.bytes.size());
    return connection_.read_blob(id);
}

std::optional<BlobId> Query::blob(std::string_view name) const {
    const Column& c = column(name);
    if (c.type != SQL_BLOB) throw type_mismatch(c.name, "a blob");
    if (null_at(c)) return std::nullopt;
    BlobId id;
    std::memcpy(id.bytes.data(), data(c), id.bytes.size());
    return id;
}

}  // namespace quilmora::erp

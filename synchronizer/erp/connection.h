#pragma once

#include <string>

#include "synchronizer/erp/blob_id.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace quilmora::erp {

// One attachment to a Firebird database and its one transaction.
//
// The connection names no character set (NONE): text travels as the bytes the
// database stores, Windows-1252, and Query converts it. The transaction is
// READ COMMITTED (record version) with a bounded lock wait, so a long job sees
// what the ERP commits meanwhile and does not fail on a row the ERP changed
// after the job began; it is kept open across commits (commit-retaining).
//
// A connection made only to look (Access::ReadOnly) has instead a read-only
// SNAPSHOT transaction that waits for no lock: every statement sees the
// database as it stood when the connection was made, and it changes nothing
// and locks nothing, so it neither waits for a job nor holds one up.
class Connection {
public:
    // Seconds a statement waits for a row another transaction has locked.
    static constexpr int lock_wait_seconds = 10;
    // lock_wait_seconds, unless a build with the tests is given a shorter
    // wait in QUILMORA_TEST_ERP_LOCK_WAIT (seconds, common::test_timing); read
    // when a connection starts its transaction.
    static int lock_wait();
    // Seconds a whole connect may take, also to a host that does not answer or
    // drops connection attempts, so a dead network ends a job with an error
    // instead of holding it.
    static constexpr int connect_timeout_seconds = 10;
    // connect_timeout_seconds, unless a build with the tests is given a
    // shorter budget in QUILMORA_TEST_ERP_CONNECT_TIMEOUT (seconds,
    // common::test_timing) for a test that needs only its end, not its length.
    static int connect_timeout();

    enum class Ending { Commit, Rollback };
    enum class Access { ReadWrite, ReadOnly };

    Connection() = default;
    // Rolls back what was not committed and detaches.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // `database` is "host:path", "host/port:path" or a plain path, which the
    // client library opens with its embedded engine. Throws DatabaseError.
    void connect(const std::string& database, const std::string& user, const std::string& password,
                 Access access = Access::ReadWrite);

    // Ends the transaction as told and detaches. Never fails: a connection
    // that broke, or whose commit the server refuses, is simply dropped (its
    // open work is then lost, as a rollback would lose it).
    void disconnect(Ending ending);

    bool connected() const { return attachment_ != nullptr; }

    // Throw DatabaseError; the transaction stays open either way.
    void commit_retaining();
    void rollback_retaining();

    // Runs `sql`, a statement without parameters or result (a savepoint's),
    // once in the transaction, with one exchange with the server. Throws
    // DatabaseError.
    void execute(const std::string& sql);

    // The bytes of a BLOB value, read in the transaction. Throws DatabaseError.
    std::string read_blob(const BlobId& id) const;

    // For the queries of this connection; throw DatabaseError when not connected.
    Firebird::IAttachment* attachment() const;
    Firebird::ITransaction* transaction() const;

private:
    Firebird::IAttachment* attachment_ = nullptr;
    Firebird::ITransaction* transaction_ = nullptr;
};

}  // namespace quilmora::erp

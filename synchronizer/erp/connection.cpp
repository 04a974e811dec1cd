/*
 * Opens, uses and ends one database attachment and its transaction. connect() first probes a
 * remote server over TCP, then attaches with the seconds left and starts the transaction the
 * access mode asks for. The later calls fetch their handles through attachment() and
 * transaction(), which throw while the handle is null. disconnect() ends the transaction before
 * the attachment, and also clears up after a connect that got only halfway.
 */
#include "synchronizer/erp/connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/platform/platform.h"
#include "common/test_timings.h"
#include "synchronizer/erp/database_name.h"
#include "synchronizer/erp/firebird_client.h"

namespace quilmora::erp {

namespace {

using Firebird::ThrowStatusWrapper;

// A database or transaction parameter block built with the client's builder.
class ParameterBlock {
public:
    ParameterBlock(ThrowStatusWrapper* status, unsigned kind)
        : builder_(fb::util()->getXpbBuilder(status, kind, nullptr, 0)) {}
    ~ParameterBlock() { builder_->dispose(); }
    // A copy would dispose of the same builder a second time.
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    Firebird::IXpbBuilder* operator->() { return builder_; }

private:
    Firebird::IXpbBuilder* builder_;
};

Firebird::ITransaction* start_read_committed(ThrowStatusWrapper* status, Firebird::IAttachment* attachment) {
    // The builder writes the version byte itself.
    ParameterBlock tpb(status, Firebird::IXpbBuilder::TPB);
    for (int tag : {isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_write, isc_tpb_wait}) {
        tpb->insertTag(status, static_cast<unsigned char>(tag));
    }
    // This bounds the isc_tpb_wait above; without it a statement would wait for as long as the
    // other transaction holds the row.
    tpb->insertInt(status, isc_tpb_lock_timeout, Connection::lock_wait());
    return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
}

Firebird::ITransaction* start_read_only_snapshot(ThrowStatusWrapper* status, Firebird::IAttachment* attachment) {
    ParameterBlock tpb(status, Firebird::IXpbBuilder::TPB);
    // isc_tpb_concurrency is the client's name for SNAPSHOT. With nowait there is no lock timeout
    // to set.
    for (int tag : {isc_tpb_concurrency, isc_tpb_read, isc_tpb_nowait}) {
        tpb->insertTag(status, static_cast<unsigned char>(tag));
    }
    return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
}

// Seconds left of the connect's budget once the server has accepted a trial
// TCP connection. The client library bounds only the exchange with a server
// that answers; a host that drops connection attempts would hold it for
// minutes, so that is found out first, within the same budget.
int check_server_answers(const std::string& database) {
    const int budget = Connection::connect_timeout();
    const auto server = server_of(database);
    // A name without a TCP server has nothing to probe, so the whole budget is left for the
    // attach.
    if (!server) return budget;
    const auto start = std::chrono::steady_clock::now();
    // The probe takes milliseconds, so 10 s goes in as 10000. Any outcome but a timeout lets the
    // attach go ahead and report its own error. 08001 is the standard SQLSTATE for a client that
    // cannot establish a connection; it is set by hand because no server has supplied one.
    if (platform::tcp_probe(server->host, server->port, budget * 1000) == platform::TcpProbe::TimedOut) {
        throw DatabaseError("O servidor do banco de dados " + server->host + "/" + server->port + " não respondeu em " +
                                std::to_string(budget) + " s",
                            "08001");
    }
    const auto spent = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // The cast drops the fraction, so 3.9 s spent of 10 leaves 7. The floor of 1 keeps a probe
    // that used up the budget from passing on zero or less.
    return std::max(1, budget - static_cast<int>(spent.count()));
}

}  // namespace

int Connection::lock_wait() {
    if (const auto seconds = common::test_timing("QUILMORA_TEST_ERP_LOCK_WAIT")) {
        // The test value can shorten the wait but not lengthen it: 2 gives 2, while 60 gives 10.
        return static_cast<int>(std::min<long>(*seconds, lock_wait_seconds));
    }
    return lock_wait_seconds;
}

int Connection::connect_timeout() {
    if (const auto seconds = common::test_timing("QUILMORA_TEST_ERP_CONNECT_TIMEOUT")) {
        return static_cast<int>(std::min<long>(*seconds, connect_timeout_seconds));
    }
    return connect_timeout_seconds;
}

Connection::~Connection() {
    disconnect(Ending::Rollback);
}

void Connection::connect(const std::string& database, const std::string& user, const std::string& password,
                         Access access) {
    // Work still open on the earlier connection is rolled back here. A caller that wants it kept
    // must disconnect with Ending::Commit first.
    disconnect(Ending::Rollback);
    const int timeout_left = check_server_answers(database);
    fb::guarded([&](ThrowStatusWrapper* status) {
        ParameterBlock dpb(status, Firebird::IXpbBuilder::DPB);
        // The database name is UTF-8, as every path of the program; without
        // this the client reads it in the computer's ANSI code page.
        dpb->insertTag(status, isc_dpb_utf8_filename);
        dpb->insertString(status, isc_dpb_user_name, user.c_str());
        dpb->insertString(status, isc_dpb_password, password.c_str());
        dpb->insertInt(status, isc_dpb_connect_timeout, timeout_left);
        const fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
        attachment_ = provider->attachDatabase(status, database.c_str(), dpb->getBufferLength(status),
                                               dpb->getBuffer(status));
        // attachment_ is already set at this point. Without the disconnect, a transaction that
        // failed to start would leave connected() true with no transaction to work in.
        try {
            transaction_ = access == Access::ReadOnly ? start_read_only_snapshot(status, attachment_)
                                                      : start_read_committed(status, attachment_);
        } catch (...) {
            disconnect(Ending::Rollback);
            throw;
        }
    });
}

void Connection::disconnect(Ending ending) {
    // A successful commit also releases the transaction, so the pointer is just cleared. A refused
    // commit leaves it set, and the rollback below takes over.
    if (ending == Ending::Commit && transaction_ != nullptr &&
        fb::succeeded([&](ThrowStatusWrapper* status) { transaction_->commit(status); })) {
        transaction_ = nullptr;
    }
    fb::finish_or_release(transaction_, [](auto* t, ThrowStatusWrapper* status) { t->rollback(status); });
    // The detach comes last because the transaction lives within the attachment.
    fb::finish_or_release(attachment_, [](auto* a, ThrowStatusWrapper* status) { a->detach(status); });
}

void Connection::commit_retaining() {
    Firebird::ITransaction* t = transaction();
    fb::guarded([&](ThrowStatusWrapper* status) { t->commitRetaining(status); });
}

void Connection::rollback_retaining() {
    Firebird::ITransaction* t = transaction();
    fb::guarded([&](ThrowStatusWrapper* status) { t->rollbackRetaining(status); });
}

void Connection::execute(const std::string& sql) {
    Firebird::ITransaction* t = transaction();
    fb::guarded([&](ThrowStatusWrapper* status) {
        // The nulls are the metadata and buffers for input and output, so a statement with
        // parameters or a result row cannot go this way.
        attachment()->execute(status, t, static_cast<unsigned>(sql.size()), sql.c_str(), SQL_DIALECT_V6, nullptr,
                              nullptr, nullptr, nullptr);
    });
}

static_assert(sizeof(ISC_QUAD) == sizeof(BlobId::bytes), "a blob id is an ISC_QUAD");

std::string Connection::read_blob(const BlobId& id) const {
    ISC_QUAD quad;
    // Copying the bytes avoids the alignment and aliasing trouble of a pointer cast; the assertion
    // above keeps both sizes equal.
    std::memcpy(&quad, id.bytes.data(), sizeof quad);
    return fb::guarded([&](ThrowStatusWrapper* status) {
        fb::Ref<Firebird::IBlob> blob(attachment()->openBlob(status, transaction(), &quad, 0, nullptr));
        std::string bytes;
        char segment[8192];
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(status, sizeof segment, segment, &length);
            // RESULT_SEGMENT means the segment did not fit the buffer and goes on in the next
            // call, so its bytes count too. A segment of 20000 bytes arrives as 8192, 8192 and
            // 3616. The end of the blob gives another result and leaves the loop.
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT) break;
            bytes.append(segment, length);
        }
        blob->close(status);
        blob.release();  // close() has released it
        return bytes;
    });
}

Firebird::IAttachment* Connection::attachment() const {
    if (attachment_ == nullptr) throw DatabaseError("the database connection is not open");
    return attachment_;
}

Firebird::ITransaction* Connection::transaction() const {
    if (transaction_ == nullptr) throw DatabaseError("the database connection is not open");
    return transaction_;
}

}  // namespace quilmora::erp

#pragma once
// The Firebird OO API as this layer uses it: the master interface, a status
// object per sequence of calls, and Firebird's failures turned into
// DatabaseError. Only the sources of this folder include it, and the tests'
// support, which makes the test databases through it.

#include <firebird/Interface.h>

#include "synchronizer/erp/database_error.h"

#include <memory>

namespace quilmora::erp::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// The server's message, its lines joined into one, and its SQLSTATE.
DatabaseError to_database_error(const Firebird::FbException& failure);

// A status whose calls throw Firebird::FbException on error.
class Status {
public:
    Status() : raw_(master()->getStatus()), wrapper_(raw_) {}
    ~Status() { raw_->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* get() { return &wrapper_; }

private:
    Firebird::IStatus* raw_;
    Firebird::ThrowStatusWrapper wrapper_;
};

// Runs `calls` with a fresh status; a Firebird failure leaves as DatabaseError.
template <typename Calls>
auto guarded(Calls&& calls) {
    Status status;
    try {
        return calls(status.get());
    } catch (const Firebird::FbException& failure) {
        throw to_database_error(failure);
    }
}

// Owns a reference-counted interface and releases it at the end.
struct Releaser {
    template <typename Interface>
    void operator()(Interface* object) const { object->release(); }
};
template <typename Interface>
using Ref = std::unique_ptr<Interface, Releaser>;

// Runs `calls` with a fresh status; false when Firebird refused them.
template <typename Calls>
bool succeeded(Calls&& calls) {
    Status status;
    try {
        calls(status.get());
        return true;
    } catch (const Firebird::FbException&) {
        return false;
    }
}

// Ends an interface that may already be unusable (its connection or
// transaction gone): `finish` is the orderly end, releasing it the fallback.
template <typename Interface, typename Finish>
void finish_or_release(Interface*& object, Finish&& finish) {
    if (object != nullptr &&
        !succeeded([&](Firebird::ThrowStatusWrapper* status) { finish(object, status); })) {
        object->release();
    }
    object = nullptr;
}

}  // namespace quilmora::erp::fb

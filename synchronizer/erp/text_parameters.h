#pragma once

#include "synchronizer/erp/firebird_client.h"
#include "synchronizer/erp/parameter.h"

#include <string>
#include <vector>

namespace quilmora::erp {

// The input message of a prepared statement with every parameter turned into
// text (VARCHAR of character set NONE) holding the value's Windows-1252
// bytes, or NULL; the server converts each to the type the statement expects.
class TextParameters {
public:
    // Throws DatabaseError when the number of values does not match the
    // statement's parameters or a value is longer than a VARCHAR can hold.
    TextParameters(Firebird::ThrowStatusWrapper* status, Firebird::IStatement* statement, const Parameters& values);

    Firebird::IMessageMetadata* metadata() const { return metadata_.get(); }
    unsigned char* buffer() { return buffer_.data(); }

private:
    fb::Ref<Firebird::IMessageMetadata> metadata_;
    std::vector<unsigned char> buffer_;
};

}  // namespace quilmora::erp

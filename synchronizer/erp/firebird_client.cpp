#include "synchronizer/erp/firebird_client.h"

#include "common/encoding.h"
#include "common/platform/platform.h"
#include "synchronizer/erp/client_library.h"

#include <string>

namespace quilmora::erp::fb {

Firebird::IMaster* master() {
    // The client converts a database's path from UTF-8
    // (isc_dpb_utf8_filename) to the C library's character set and back; set
    // to UTF-8 before its first use, it takes an accented path as it is.
    static Firebird::IMaster* const instance = [] {
        platform::use_utf8_character_type();
        return client_library().get_master_interface();
    }();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

DatabaseError to_database_error(const Firebird::FbException& failure) {
    char buffer[2048];
    util()->formatStatus(buffer, sizeof buffer, failure.getStatus());
    // Values quoted in the message arrive as the connection's bytes, Windows-1252.
    std::string message = common::cp1252_to_utf8(buffer);
    for (char& c : message) {
        if (c == '\n') c = ' ';
    }
    while (!message.empty() && message.back() == ' ') message.pop_back();

    char sqlstate[6] = {};
    client_library().sqlstate(sqlstate, failure.getStatus()->getErrors());
    return DatabaseError(message, sqlstate);
}

}  // namespace quilmora::erp::fb

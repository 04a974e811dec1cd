#include "synchronizer/erp/firebird_client.h"

#include "common/encoding.h"
#include "synchronizer/erp/client_library.h"

#include <string>

namespace quilmora::erp::fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* const instance = client_library().get_master_interface();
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

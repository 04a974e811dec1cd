#pragma once

#include <optional>
#include <string>

namespace quilmora::erp {

// The Firebird server a database name points at over TCP.
struct ServerAddress {
    std::string host;
    std::string port;  // a port number or a service name
};

// The server of "host:path", "host/port:path", "[ipv6]/port:path" or
// "inet://host:port/path" (also inet4, inet6); nothing for a local path
// ("/data/erp.fdb", "C:\\data\\erp.fdb"), a local protocol (xnet://) or a
// named-pipe name (wnet://, "\\\\server\\path"). The port is 3050 when none
// is named.
std::optional<ServerAddress> server_of(const std::string& database);

}  // namespace quilmora::erp

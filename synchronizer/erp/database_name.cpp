/*
 * Finds the host and port a database name points at, working on the text alone, without looking up
 * the host or opening a file. server_of() sends names with an inet scheme to from_authority(),
 * turns away other schemes and names that begin with two backslashes, and splits the rest at the
 * colon before the path. Text that does not fit gives nothing, which the connection code takes as
 * no server to probe.
 */
#include "synchronizer/erp/database_name.h"

#include <cctype>

#include "common/encoding.h"

namespace quilmora::erp {
namespace {

constexpr const char* kDefaultPort = "3050";

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// "host", "host:port", "[ipv6]" or "[ipv6]:port" of an inet:// name.
std::optional<ServerAddress> from_authority(const std::string& authority) {
    ServerAddress server{authority, kDefaultPort};
    std::size_t colon = authority.rfind(':');
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        server.host = authority.substr(1, close - 1);
        // An IPv6 address holds colons itself, so the search restarts at the bracket: "[::1]:3051"
        // gives port 3051, while "[::1]" finds none and keeps 3050.
        colon = authority.find(':', close);
    } else if (colon != std::string::npos) {
        server.host = authority.substr(0, colon);
    }
    // A colon with nothing after it, as in "host:", also keeps the default port.
    if (colon != std::string::npos && colon + 1 < authority.size()) server.port = authority.substr(colon + 1);
    if (server.host.empty()) return std::nullopt;
    return server;
}

}  // namespace

std::optional<ServerAddress> server_of(const std::string& database) {
    const std::string lower = common::lower_ascii(database);
    for (const char* scheme : {"inet://", "inet4://", "inet6://"}) {
        if (starts_with(lower, scheme)) {
            // The lower-case copy serves to match the scheme; the host is cut from the text as
            // given.
            const std::string rest = database.substr(std::string(scheme).size());
            return from_authority(rest.substr(0, rest.find('/')));
        }
    }
    if (lower.find("://") != std::string::npos || starts_with(database, "\\\\")) return std::nullopt;

    // "[ipv6]/port:path" and "[ipv6]:path"
    std::size_t host_end = 0;
    ServerAddress server{{}, kDefaultPort};
    if (!database.empty() && database.front() == '[') {
        host_end = database.find(']');
        if (host_end == std::string::npos) return std::nullopt;
        server.host = database.substr(1, host_end - 1);
        ++host_end;
    }
    const std::size_t colon = database.find(':', host_end);
    if (colon == std::string::npos) return std::nullopt;
    const std::string prefix = database.substr(host_end, colon - host_end);
    // A drive letter ("C:\...") or a path that holds a colon is local.
    if (server.host.empty() && prefix.size() == 1 && std::isalpha(static_cast<unsigned char>(prefix[0]))) {
        return std::nullopt;
    }
    // "dbhost/3051:/data/erp.fdb" has the prefix "dbhost/3051", split into host and port. After a
    // bracketed host the prefix must be empty or begin with the slash.
    const std::size_t slash = prefix.find('/');
    if (server.host.empty()) server.host = prefix.substr(0, slash);
    else if (slash != 0 && !prefix.empty()) return std::nullopt;
    if (slash != std::string::npos) server.port = prefix.substr(slash + 1);
    // These are paths that hold a colon: "/data/a:b" leaves an empty host and "./a:b" leaves ".".
    if (server.host.empty() || server.host.front() == '.' || server.port.empty() ||
        prefix.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    return server;
}

}  // namespace quilmora::erp

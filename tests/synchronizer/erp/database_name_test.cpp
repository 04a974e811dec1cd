/*
 * Checks how server_of splits a Firebird database name into the host and port to reach over TCP,
 * and that it gives nothing for local paths and other protocols. The port comes back as text,
 * since it may be a service name such as gds_db, and is 3050 when the name has none.
 */
#include "synchronizer/erp/database_name.h"

#include <gtest/gtest.h>

namespace quilmora::erp {
namespace {

TEST(DatabaseName, TheServerANameAsksToBeReachedAtOverTcp) {
    const struct {
        const char* name;
        const char* host;  // nullptr: no server to reach over TCP
        const char* port;
    } cases[] = {
        {"127.0.0.1:/var/lib/erp.fdb", "127.0.0.1", "3050"},
        {"servidor:C:\\Ardeva\\ERP.FDB", "servidor", "3050"},
        {"servidor/3051:C:\\Ardeva\\ERP.FDB", "servidor", "3051"},
        {"servidor/gds_db:/erp.fdb", "servidor", "gds_db"},
        {"[::1]:/erp.fdb", "::1", "3050"},
        {"[fe80::1]/3052:/erp.fdb", "fe80::1", "3052"},
        {"inet://servidor/C:/erp.fdb", "servidor", "3050"},
        {"INET4://servidor:3053/erp.fdb", "servidor", "3053"},
        {"inet6://[::1]:3054//erp.fdb", "::1", "3054"},
        {"C:\\Ardeva\\ERP.FDB", nullptr, nullptr},
        {"d:/erp.fdb", nullptr, nullptr},
        {"/var/lib/erp.fdb", nullptr, nullptr},
        {"/dados/a:b.fdb", nullptr, nullptr},
        {"./erp:1.fdb", nullptr, nullptr},
        {"xnet://erp", nullptr, nullptr},
        {"wnet://servidor/erp.fdb", nullptr, nullptr},
        {"\\\\servidor\\C:\\erp.fdb", nullptr, nullptr},
        {"erp.fdb", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // A single letter before the colon is a drive, and a colon after a slash belongs to the path.
    // IPv6 hosts lose their brackets.
    for (const auto& c : cases) {
        const auto server = server_of(c.name);
        if (c.host == nullptr) {
            // The message is evaluated just on failure, when server holds a value.
            EXPECT_FALSE(server) << c.name << " -> " << server->host;
            continue;
        }
        ASSERT_TRUE(server) << c.name;
        EXPECT_EQ(server->host, c.host) << c.name;
        EXPECT_EQ(server->port, c.port) << c.name;
    }
}

}  // namespace
}  // namespace quilmora::erp

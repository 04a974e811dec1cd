#pragma once

#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/query.h"
#include "tests/support/temp_folder.h"

#include <memory>
#include <string>
#include <vector>

namespace quilmora::testing_support {

// A fresh ERP database made from tests/fixtures/erp_schema.sql on the local
// test server (scripts/firebird-server.sh start; tests that use it require the
// CTest fixture "firebird_server"), owned by the test user, and removed again
// at the end. Beside the program's own connection it keeps a second one, to
// seed rows and to check what the program wrote.
class FirebirdTestDb {
public:
    // Throws std::runtime_error with isql-fb's message when the database
    // cannot be created (is the server running?).
    FirebirdTestDb();
    ~FirebirdTestDb();
    FirebirdTestDb(const FirebirdTestDb&) = delete;
    FirebirdTestDb& operator=(const FirebirdTestDb&) = delete;

    // "127.0.0.1:/tmp/quilmora-test-.../erp.fdb", as erp::ConnectionSettings::database takes it.
    const std::string& path() const { return path_; }
    static std::string user();
    static std::string password();

    // Runs one statement on the second connection and commits it; returns the
    // number of rows it changed. `params` fill its "?" as text.
    unsigned long long execute(const std::string& sql, const std::vector<std::string>& params = {});
    // Opens a select on the second connection, standing on its first row; it
    // sees everything committed so far. Must not outlive this object.
    std::unique_ptr<erp::Query> select(const std::string& sql, const std::vector<std::string>& params = {});

private:
    TempFolder folder_;
    std::string path_;
    erp::Connection connection_;
};

// Creates an ERP database from tests/fixtures/erp_schema.sql: "host:/path" on
// that server as `user`, or a plain path with the embedded engine (no user
// needed). Throws std::runtime_error with isql-fb's message.
void create_erp_database(const std::string& database, const std::string& user = {},
                         const std::string& password = {});

// The test store's settings (store_settings) on `db` as the test user.
SettingsLines store_settings(const FirebirdTestDb& db, const std::string& base_url, SettingsLines first = {});

// A database path on 127.0.0.1 at a port where no server listens, as a
// stopped server looks to a client.
std::string unreachable_server_path();

}  // namespace quilmora::testing_support

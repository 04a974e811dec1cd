#pragma once

#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/query.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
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
    // `file` is the database's file in a temporary folder of its own, under
    // folders of its own when it names some ("Loja Sincronização/erp.fdb").
    // Where the server cannot be given a file of the test, the test is
    // skipped instead (skip_without_test_server) and nothing is made. Throws
    // std::runtime_error with the server's message when the database cannot
    // be created (is the server running?).
    explicit FirebirdTestDb(const std::filesystem::path& file = "erp.fdb");
    ~FirebirdTestDb();
    FirebirdTestDb(const FirebirdTestDb&) = delete;
    FirebirdTestDb& operator=(const FirebirdTestDb&) = delete;

    // "127.0.0.1:/tmp/quilmora-test-.../erp.fdb" (test_server_database), as
    // erp::ConnectionSettings::database takes it.
    const std::string& path() const { return path_; }
    // The database's file as this process names it.
    const std::filesystem::path& file() const { return file_; }
    static std::string user();
    static std::string password();

    // Runs one statement on the second connection and commits it; returns the
    // number of rows it changed. `params` fill its "?" as text.
    unsigned long long execute(const std::string& sql, const std::vector<std::string>& params = {});
    // Opens a select on the second connection, standing on its first row; it
    // sees everything committed so far. Must not outlive this object.
    std::unique_ptr<erp::Query> select(const std::string& sql, const std::vector<std::string>& params = {});

    // Ends every connection to the database but its own, rolling back their
    // open work, as the server does with a killed program's connections once
    // it notices the program has gone. Under Wine it never notices: Wine
    // keeps open the sockets of a program ended with TerminateProcess (its
    // wineserver holds them until the Wine session ends), so the killed
    // program's transaction and its locks would outlive it, where Windows
    // closes them with the program. A test calls it after killing a program;
    // it returns once the server no longer lists them.
    void end_other_connections();

private:
    TempFolder folder_;
    std::filesystem::path file_;
    std::string path_;
    erp::Connection connection_;
    long long attachment_id_ = 0;  // the server's number of connection_
};

// Creates an ERP database from tests/fixtures/erp_schema.sql through the
// Firebird client, statement by statement as isql-fb runs the script:
// "host:/path" on that server as `user`, who may create databases (the server
// makes the file, and the database belongs to the user), or a plain path,
// which the client's embedded engine makes (no user needed; the Windows
// client library has no engine). Throws std::runtime_error with the server's
// message and the statement it refused.
void create_erp_database(const std::string& database, const std::string& user = {},
                         const std::string& password = {});

// The database `file`, in a folder of the test that exists, on the test
// server: "127.0.0.1:" and the file's path on the machine the server runs on
// (host_path). Throws std::runtime_error where there is no such path.
std::string test_server_database(const std::filesystem::path& file);

// Skips the running test, saying why, when the test server cannot be given a
// file of the test's folders: on Windows without Wine no Linux machine holds
// them. True when it skipped. A fixture calls it first, before anything that
// needs the server; gtest then runs neither its SetUp nor its body.
bool skip_without_test_server();

// The test store's settings (store_settings) on `db` as the test user.
SettingsLines store_settings(const FirebirdTestDb& db, const std::string& base_url, SettingsLines first = {});

// A database path on 127.0.0.1 at a port where no server listens, as a
// stopped server looks to a client.
std::string unreachable_server_path();

}  // namespace quilmora::testing_support

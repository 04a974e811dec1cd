#include "tests/support/firebird_test_db.h"

#include "tests/support/loopback_ports.h"

#include <utility>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace quilmora::testing_support {

namespace {

// Runs a shell command; returns its exit status and what it wrote.
std::pair<int, std::string> run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string output;
    char chunk[512];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace

std::string FirebirdTestDb::user() {
    return QUILMORA_FB_TEST_USER;
}

std::string FirebirdTestDb::password() {
    return QUILMORA_FB_TEST_PASSWORD;
}

FirebirdTestDb::FirebirdTestDb() : path_("127.0.0.1:" + (folder_.path() / "erp.fdb").string()) {
    create_erp_database(path_, user(), password());
    connection_.connect(path_, user(), password());
}

FirebirdTestDb::~FirebirdTestDb() {
    // The file goes with the temporary folder once no connection holds it.
    connection_.disconnect(erp::Connection::Ending::Rollback);
}

unsigned long long FirebirdTestDb::execute(const std::string& sql, const std::vector<std::string>& params) {
    erp::Query statement(connection_);
    const unsigned long long changed = statement.execute(sql, params);
    connection_.commit_retaining();
    return changed;
}

std::unique_ptr<erp::Query> FirebirdTestDb::select(const std::string& sql, const std::vector<std::string>& params) {
    auto query = std::make_unique<erp::Query>(connection_);
    query->open(sql, params);
    return query;
}

void create_erp_database(const std::string& database, const std::string& user, const std::string& password) {
    // Every name here is the test's own, without quotes, so single quotes are enough.
    const std::string credentials =
        user.empty() ? std::string() : "ISC_USER='" + user + "' ISC_PASSWORD='" + password + "' ";
    const auto [status, output] =
        run(credentials + "'" QUILMORA_SOURCE_DIR "/scripts/create-erp-database.sh' '" + database + "'");
    if (status != 0) throw std::runtime_error("cannot create the ERP database " + database + ": " + output);
}

std::string unreachable_server_path() {
    return "127.0.0.1/" + std::to_string(free_loopback_port()) + ":/tmp/quilmora-no-server.fdb";
}

SettingsLines store_settings(const FirebirdTestDb& db, const std::string& base_url, SettingsLines first) {
    return store_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), base_url, std::move(first));
}

}  // namespace quilmora::testing_support

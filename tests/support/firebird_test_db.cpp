#include "tests/support/firebird_test_db.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "synchronizer/erp/database_error.h"
#include "synchronizer/erp/firebird_client.h"
#include "tests/support/host_path.h"
#include "tests/support/loopback_ports.h"

namespace quilmora::testing_support {

namespace {

using Firebird::ThrowStatusWrapper;

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string uppercase(std::string word) {
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// The statements of an isql script, in order. A statement ends at the
// terminator, ";" until a SET TERM names another (a trigger's body holds
// ";"); a terminator in a quoted text or name, or in a comment, ends
// nothing, and comments are left out. isql's own commands are not
// statements: SET TERM changes the terminator, SET SQL DIALECT names the
// dialect every statement runs in anyway, and a COMMIT follows every
// statement here, as isql's autoddl commits each one (a trigger's table must
// be committed before the trigger is made).
std::vector<std::string> script_statements(const std::string& script) {
    std::vector<std::string> statements;
    std::string terminator = ";";
    std::string statement;
    std::size_t i = 0;
    while (i < script.size()) {
        if (script.compare(i, 2, "/*") == 0 || script.compare(i, 2, "--") == 0) {
            const bool block = script[i] == '/';
            const std::size_t end = script.find(block ? "*/" : "\n", i + 2);
            i = end == std::string::npos ? script.size() : end + (block ? 2 : 1);
            statement += ' ';
        } else if (script[i] == '\'' || script[i] == '"') {
            // A doubled quote inside is read as two quoted parts in a row,
            // which keeps the text whole all the same.
            const std::size_t end = script.find(script[i], i + 1);
            const std::size_t next = end == std::string::npos ? script.size() : end + 1;
            statement.append(script, i, next - i);
            i = next;
        } else if (script.compare(i, terminator.size(), terminator) == 0) {
            i += terminator.size();
            const std::string text = trimmed(statement);
            statement.clear();
            std::istringstream words(text);
            std::string first;
            std::string second;
            words >> first >> second;
            first = uppercase(first);
            second = uppercase(second);
            if (first == "SET" && second == "TERM") {
                words >> terminator;
            } else if (!text.empty() && !(first == "SET" && second == "SQL") && !(first == "COMMIT" && second.empty())) {
                statements.push_back(text);
            }
        } else {
            statement += script[i++];
        }
    }
    if (!trimmed(statement).empty()) throw std::runtime_error("a statement of the schema has no terminator");
    return statements;
}

struct Disposer {
    void operator()(Firebird::IXpbBuilder* builder) const { builder->dispose(); }
};

}  // namespace

std::string FirebirdTestDb::user() {
    return QUILMORA_FB_TEST_USER;
}

std::string FirebirdTestDb::password() {
    return QUILMORA_FB_TEST_PASSWORD;
}

FirebirdTestDb::FirebirdTestDb(const std::filesystem::path& file) : file_(folder_.path() / file) {
    if (skip_without_test_server()) return;
    std::filesystem::create_directories(file_.parent_path());
    path_ = test_server_database(file_);
    create_erp_database(path_, user(), password());
    connection_.connect(path_, user(), password());
    attachment_id_ = select("SELECT CURRENT_CONNECTION AS id FROM RDB$DATABASE")->integer("ID");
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

void FirebirdTestDb::end_other_connections() {
    // The test user sees, and may end, its own connections only. Each look
    // is a connection of its own: a transaction keeps the monitoring tables
    // as it first read them. The server ends a connection after the delete
    // has been committed, so it is asked until the connections are gone.
    const std::string others = " FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND MON$ATTACHMENT_ID NOT IN "
                               "(CURRENT_CONNECTION, " + std::to_string(attachment_id_) + ")";
    const auto on_own_connection = [&](const auto& action) {
        erp::Connection connection;
        connection.connect(path_, user(), password());
        // The statement ends before its connection does.
        const auto result = [&] {
            erp::Query query(connection);
            return action(query);
        }();
        connection.disconnect(erp::Connection::Ending::Commit);
        return result;
    };
    on_own_connection([&](erp::Query& query) { return query.execute("DELETE" + others); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (on_own_connection([&](erp::Query& query) {
               query.open("SELECT COUNT(*) AS n" + others);
               return query.integer("N");
           }) > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the server has not ended the other connections to " + path_);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Through the client library the program itself uses (on Windows the
// fbclient.dll it loads), so the tests need no isql-fb and no shell: the
// same code makes the databases on Linux and under Wine.
void create_erp_database(const std::string& database, const std::string& user, const std::string& password) {
    const std::string schema_file = QUILMORA_SOURCE_DIR "/tests/fixtures/erp_schema.sql";
    const std::string script = read_file(std::filesystem::u8path(schema_file));
    if (script.empty()) throw std::runtime_error("cannot read " + schema_file);
    const std::vector<std::string> statements = script_statements(script);
    std::string running = "CREATE DATABASE";
    try {
        erp::fb::guarded([&](ThrowStatusWrapper* status) {
            const std::unique_ptr<Firebird::IXpbBuilder, Disposer> dpb(
                erp::fb::util()->getXpbBuilder(status, Firebird::IXpbBuilder::DPB, nullptr, 0));
            // A UTF-8 name, as every path of the program, whatever the
            // computer's code page.
            dpb->insertTag(status, isc_dpb_utf8_filename);
            if (!user.empty()) {
                dpb->insertString(status, isc_dpb_user_name, user.c_str());
                dpb->insertString(status, isc_dpb_password, password.c_str());
            }
            // As the store's ERP databases are made.
            dpb->insertInt(status, isc_dpb_page_size, 8192);
            dpb->insertInt(status, isc_dpb_sql_dialect, SQL_DIALECT_V6);
            dpb->insertString(status, isc_dpb_set_db_charset, "WIN1252");
            const erp::fb::Ref<Firebird::IProvider> provider(erp::fb::master()->getDispatcher());
            Firebird::IAttachment* attachment = provider->createDatabase(
                status, database.c_str(), dpb->getBufferLength(status), dpb->getBuffer(status));
            Firebird::ITransaction* transaction = nullptr;
            try {
                transaction = attachment->startTransaction(status, 0, nullptr);
                for (const std::string& statement : statements) {
                    running = statement;
                    attachment->execute(status, transaction, static_cast<unsigned>(statement.size()),
                                        statement.c_str(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
                    transaction->commitRetaining(status);
                }
                transaction->commit(status);  // which releases it
                transaction = nullptr;
                attachment->detach(status);
                attachment = nullptr;
            } catch (...) {
                erp::fb::finish_or_release(transaction, [](auto* t, ThrowStatusWrapper* s) { t->rollback(s); });
                erp::fb::finish_or_release(attachment, [](auto* a, ThrowStatusWrapper* s) { a->detach(s); });
                throw;
            }
        });
    } catch (const erp::DatabaseError& error) {
        throw std::runtime_error("cannot create the ERP database " + database + " (" + running + "): " + error.what());
    }
}

std::string test_server_database(const std::filesystem::path& file) {
    const std::optional<std::string> folder = host_path(file.parent_path());
    if (!folder) throw std::runtime_error("the test server cannot be given " + file.u8string());
    return "127.0.0.1:" + *folder + "/" + file.filename().u8string();
}

bool skip_without_test_server() {
    if (host_path(std::filesystem::temp_directory_path())) return false;
    []() { GTEST_SKIP() << "the Firebird test server runs on Linux, and this Windows is no Wine on a Linux "
                           "machine: it has no name for the test's folders that the server could open"; }();
    return true;
}

std::string unreachable_server_path() {
    return "127.0.0.1/" + std::to_string(free_loopback_port()) + ":/tmp/quilmora-no-server.fdb";
}

SettingsLines store_settings(const FirebirdTestDb& db, const std::string& base_url, SettingsLines first) {
    return store_settings(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), base_url, std::move(first));
}

}  // namespace quilmora::testing_support

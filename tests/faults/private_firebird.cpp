/*
 * Gives a test its own Firebird: the constructor lays out a root folder with links and
 * configuration, has isql-fb create the security database, then spawns the server on a free
 * loopback port. The isql-fb run and the server get the same three FIREBIRD variables, so both
 * work on this root. kill() and start() share pid_, which is positive while a spawned server is
 * held. Folder and port outlive a kill, so a restarted server finds the same files and the same
 * clients' addresses.
 */
#include "tests/faults/private_firebird.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/firebird_test_db.h"
#include "tests/support/loopback_ports.h"

namespace quilmora::testing_support {
namespace {

// Where Debian's Firebird 3 keeps what every instance shares.
const char* const kFirebirdRoot = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
// An absolute path, because posix_spawn does not search PATH.
const char* const kServer = "/usr/sbin/firebird";

// Reads the output to its end before pclose, so the command cannot block on a full pipe and its
// messages can go into the exception.
void run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string output;
    char chunk[512];
    while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
    if (pclose(pipe) != 0) throw std::runtime_error(command + " failed: " + output);
}

}  // namespace

PrivateFirebird::PrivateFirebird() : port_(free_loopback_port()) {
    namespace fs = std::filesystem;
    const fs::path root = folder_.path() / "root";
    fs::create_directories(root);
    fs::create_directories(folder_.path() / "lock");
    fs::create_directories(folder_.path() / "tmp");
    for (const char* shared : {"UDF", "lib", "plugins", "firebird.msg", "plugins.conf"}) {
        fs::create_symlink(fs::path(kFirebirdRoot) / shared, root / shared);
    }
    // The character-set module is looked for under this root and must be a
    // file of its own there: linked, the server loads it but finds no
    // character set in it.
    fs::create_directories(root / "intl");
    fs::copy_file(fs::path(kFirebirdRoot) / "intl" / "libfbintl.so", root / "intl" / "libfbintl.so");
    const std::string security = (folder_.path() / "security3.fdb").string();
    // The port written here is the one start() polls and database_path() puts into its strings;
    // the three must agree.
    write_file(root / "firebird.conf", "RemoteServicePort = " + std::to_string(port_) +
                                           "\nRemoteBindAddress = localhost\nSecurityDatabase = " + security +
                                           "\nUdfAccess = None\n");
    write_file(root / "databases.conf", "security.db = " + security + "\n{\n\tRemoteAccess = false\n}\n");
    // The security database, made with the embedded engine under this root.
    write_file(folder_.path() / "init.sql", "CREATE DATABASE '" + security +
                                                "' USER 'SYSDBA' PASSWORD 'x';\nCREATE USER " + user() +
                                                " PASSWORD '" + password() + "' USING PLUGIN Srp;\n"
                                                "GRANT CREATE DATABASE TO USER " + user() + ";\nCOMMIT;\n");
    // The variables stand before the command, so they hold for this one run. With -bail, isql-fb
    // stops at the first failing statement with a non-zero status, which run() turns into an
    // exception. This comes before start() because the server checks logins against this database.
    run(environment() + " isql-fb -q -bail -i '" + (folder_.path() / "init.sql").string() + "'");
    start();
}

PrivateFirebird::~PrivateFirebird() { kill(); }

std::string PrivateFirebird::environment() const {
    return "FIREBIRD='" + (folder_.path() / "root").string() + "' FIREBIRD_LOCK='" +
           (folder_.path() / "lock").string() + "' FIREBIRD_TMP='" + (folder_.path() / "tmp").string() + "'";
}

void PrivateFirebird::start() {
    // A second call while a server is held does nothing, so its pid is not overwritten and kill()
    // can still reach it.
    if (pid_ > 0) return;
    // Named locals, because envp below points into their buffers until posix_spawn returns.
    const std::string root = "FIREBIRD=" + (folder_.path() / "root").string();
    const std::string lock = "FIREBIRD_LOCK=" + (folder_.path() / "lock").string();
    const std::string tmp = "FIREBIRD_TMP=" + (folder_.path() / "tmp").string();
    char* const argv[] = {const_cast<char*>(kServer), nullptr};
    // This is the server's whole environment; nothing is inherited from the test process.
    char* const envp[] = {const_cast<char*>(root.c_str()), const_cast<char*>(lock.c_str()),
                          const_cast<char*>(tmp.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself instead of setting errno, so the result is
    // compared with 0.
    const int failed = posix_spawn(&pid_, kServer, &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) throw std::runtime_error("cannot start the private Firebird server");
    // A spawned process is not yet listening, so the port is tried every 50 ms for up to 30 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!loopback_accepting(port_)) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("private Firebird server not up");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PrivateFirebird::kill() {
    // Needed before ::kill, where a pid of -1 would signal every process the user may signal. It
    // also makes a repeated kill(), or the destructor after one, harmless.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Reaps the child, so no zombie stays behind and the old process is gone before start() can
    // run again.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string PrivateFirebird::database_path(const std::string& name) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + (folder_.path() / name).string();
}

std::string PrivateFirebird::create_erp_database(const std::string& name) const {
    const std::string path = database_path(name);
    // Qualified, since the plain name would find this member function and hide the free one.
    testing_support::create_erp_database(path, user(), password());
    return path;
}

}  // namespace quilmora::testing_support

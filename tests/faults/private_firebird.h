#pragma once
// A Firebird server of the fault suite's own, on its own loopback port, with
// its own configuration, lock folder and security database, so that a test
// can kill it and start it again without disturbing the server every other
// test uses.

#include <sys/types.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace quilmora::testing_support {

class PrivateFirebird {
public:
    // Sets the instance up and starts it; throws std::runtime_error when it
    // does not come up.
    PrivateFirebird();
    // Kills it and removes its folder.
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird&) = delete;
    PrivateFirebird& operator=(const PrivateFirebird&) = delete;

    // Ends the server abruptly (SIGKILL), as a crash or a power cut does.
    void kill();
    // Starts it again and waits until it accepts connections.
    void start();

    // "127.0.0.1/PORT:/.../name", a database on this server.
    std::string database_path(const std::string& name) const;
    // A fresh ERP database from the test schema, owned by the user below.
    std::string create_erp_database(const std::string& name) const;
    static const char* user() { return "fault_user"; }
    static const char* password() { return "fault_pw"; }

private:
    std::string environment() const;

    TempFolder folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace quilmora::testing_support

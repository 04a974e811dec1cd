#pragma once
// What the fault cases share: a backlog of pending rows seeded in a second,
// and a program folder with its settings, the test service and the audit.

#include <gtest/gtest.h>

#include <string>

#include "tests/faults/fault_audit.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::fault_suite {

using testing_support::FaultAudit;
using testing_support::FirebirdTestDb;

inline constexpr const char* kDay = "2020-11-03";
inline constexpr int kRegisters = 4;
// Receipts are numbered from 1, cancellations from here, so they never share a number.
inline constexpr int kFirstCancellation = 100000;

// Pending receipts (one item and a payment text each) and cancellation
// records (a valid receipt copy each) on kDay, spread over the registers,
// written by the server itself so that a backlog of thousands is seeded in a
// second.
std::string backlog_sql(int first_receipt, int receipts, int cancellations);

// Runs one statement on `database` and commits it.
void execute_on(const std::string& database, const std::string& user, const std::string& password,
                const std::string& sql);

class FaultSuite : public ::testing::Test {
protected:
    // Each case makes its databases itself, on the test server.
    FaultSuite() { testing_support::skip_without_test_server(); }

    // configAPI.ini for `database`: the closing up to date, promotions off
    // unless `extra` (which comes first, so its keys win) says otherwise.
    void write_settings(const std::string& database, const std::string& user, const std::string& password,
                        const testing_support::SettingsLines& extra = {});
    FaultAudit audit_of(const FirebirdTestDb& db) const;
    // Plain runs until nothing is left to post; how many it took.
    int drain(const FirebirdTestDb& db, int most_runs);
    static void report(const std::string& name, const FaultAudit& audit, const std::string& more);

    testing_support::TestService service;
    testing_support::TempFolder folder;
};

}  // namespace quilmora::fault_suite

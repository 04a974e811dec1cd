#pragma once
// quilmora-sync's surroundings for an end-to-end test: a fresh ERP database
// on the test server, the test service, and a program folder with the
// configAPI.ini an installer leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/dates.h"
#include "tests/support/erp_rows.h"
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::testing_support {

class SyncEndToEnd : public ::testing::Test {
protected:
    static constexpr common::Date kDay{2020, 11, 3};

    // The closing is up to date, so a run posts movements only.
    SyncEndToEnd();

    // configAPI.ini with the database, the service and `extra` lines; the
    // last closing date is yesterday unless `extra` names another.
    void write_settings(const SettingsLines& extra);
    // A pending receipt of kDay.
    void receipt(long long nro, int cx = 1, int cod_emp = 0);
    // The "numero" of every movement posted, in order.
    std::vector<std::string> numeros_posted() const;
    // The POSTs the service received whose path ends in `suffix`.
    std::vector<JournalRecord> posts_to(const std::string& suffix) const;
    // The log folder of the month the program starts in.
    std::filesystem::path log_folder() const;

    // The tab-separated columns of a printed line.
    static std::vector<std::string> columns(const std::string& line);
    // "operation<TAB>message" of every line printed.
    static std::vector<std::string> entries(const SyncRun& run);

    FirebirdTestDb db;
    TestService service;
    TempFolder folder;
};

}  // namespace quilmora::testing_support

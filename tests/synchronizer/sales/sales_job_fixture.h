#pragma once
// A sales job's surroundings for a test: a fresh ERP database on the test
// server, the local test service, a program folder with its settings file,
// and the shared state loaded as the synchronizer loads it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/sales/job_context.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/shared_state.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace testing_support {

class SalesJobTest : public ::testing::Test {
protected:
    // Today is 10/11/2020, noon.
    SalesJobTest();

    // Writes DataUltFecha to the settings file and loads the settings again.
    void set_last_closing(const zel::Date& day);
    std::string settings_file_text() const;
    // The requests the service received whose path ends in `suffix`.
    std::vector<JournalRecord> posts_to(const std::string& suffix) const;
    // The activity entries as "operation | message".
    std::vector<std::string> entries() const;

    sales::JobContext context() { return {dtm, state, settings, activity, clock}; }

    FirebirdTestDb db;
    TestService service;
    TempFolder folder;
    ManualClock clock{at(2020, 11, 10, 12, 0, 0)};
    shell::SettingsStore settings{folder.with_separator()};
    shell::ActivityList activity{clock};
    shell::SharedState state;
    erp::TdtmApi dtm;
};

}  // namespace testing_support

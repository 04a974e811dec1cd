#pragma once
// A job's surroundings for a test: a fresh ERP database on the test server,
// the local test service, a program folder with its settings file, and what
// the scheduler shares with the jobs, set as the synchronizer sets it, and the
// texts the jobs give to show (JobProgress::show_texts) kept as it keeps them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "synchronizer/activity/activity_list.h"
#include "synchronizer/activity/log_folder.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/jobs/job_context.h"
#include "synchronizer/scheduler/diagnostics.h"
#include "synchronizer/settings/settings.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::testing_support {

class JobTest : public ::testing::Test {
protected:
    // Company 5, store 1, user "loja"; both busy flags set; the program folder
    // is `folder`.
    explicit JobTest(common::DateTime now = at(2020, 11, 10, 12, 0, 0));

    // The requests the service received whose path ends in `suffix`.
    std::vector<JournalRecord> requests_to(const std::string& suffix) const;
    // The activity entries as "operation | message".
    std::vector<std::string> entries() const;
    // A file of the current month's log folder.
    std::filesystem::path log_file(const std::string& name) const;

    jobs::JobContext context() {
        return {dtm, job_settings, settings, schedule, base_url, activity, clock, log_folder, service_clock, progress};
    }

    FirebirdTestDb db;
    TestService service;
    TempFolder folder;
    ManualClock clock;
    settings::SettingsStore settings{folder.with_separator()};
    activity::LogFolder log_folder{folder.with_separator(), clock};
    service::ServiceClock service_clock{clock};
    jobs::JobProgress progress;
    activity::ActivityList activity{clock};
    settings::Settings job_settings;
    jobs::Schedule schedule;
    // The texts the jobs gave to show, kept as the synchronizer keeps them.
    scheduler::Diagnostics diagnostics;
    service::BaseUrlInUse base_url;
    erp::TdtmApi dtm;
};

}  // namespace quilmora::testing_support

#pragma once
// Everything the synchronizer is made of, wired together once: the front ends
// (the console runner and the window) create one and drive its timers.

#include <functional>
#include <string>

#include "common/clock.h"
#include "synchronizer/app/synchronizer_jobs.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/service/get_client.h"
#include "synchronizer/service/service_clock.h"
#include "synchronizer/shell/activity_journal.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/log_folder.h"
#include "common/scheduler_clock.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/synchronizer.h"

namespace app {

class SynchronizerApp {
public:
    // `programFolder` ends with the path separator; it holds configAPI.ini and
    // the log folder. `processPendingEvents` lets the front end's main loop run
    // once between two units of work of every job.
    SynchronizerApp(const std::string& programFolder, const zel::Clock& clock, shell::TimerControl& timers,
                    std::function<void()> processPendingEvents);

    shell::Synchronizer& core() { return synchronizer_; }
    shell::ActivityList& activity() { return activity_; }
    // The settings the jobs work with, as last loaded.
    const shell::Settings& job_settings() const { return job_settings_; }
    const shell::Schedule& schedule() const { return schedule_; }
    shell::Diagnostics& diagnostics() { return diagnostics_; }
    shell::SettingsStore& settings() { return settings_; }
    const shell::LogFolder& log_folder() const { return log_folder_; }
    // The tables the test pages' grids show.
    promotions::JsonTables& json_tables() { return tables_; }

private:
    shell::SettingsStore settings_;
    shell::ActivityList activity_;
    shell::Settings job_settings_;
    shell::Schedule schedule_;
    service::BaseUrlInUse base_url_;
    shell::Diagnostics diagnostics_;
    shell::LogFolder log_folder_;
    shell::ActivityJournal journal_{log_folder_};
    shell::JobProgress progress_;
    zel::SchedulerClock scheduler_clock_;
    erp::TdtmApi dtm_;
    service::ServiceClock service_clock_;
    service::GetClient get_client_{&service_clock_};  // IdHTTP, the long-lived client of the GET requests
    promotions::JsonTables tables_;
    SynchronizerJobs jobs_;
    shell::Synchronizer synchronizer_;
};

}  // namespace app

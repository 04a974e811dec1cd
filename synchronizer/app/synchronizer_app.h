#pragma once
// Everything the synchronizer is made of, wired together once: the front ends
// (the console runner and the window) create one and drive its timers.

#include <functional>
#include <string>

#include "common/clock.h"
#include "common/scheduler_clock.h"
#include "synchronizer/activity/activity_journal.h"
#include "synchronizer/activity/activity_list.h"
#include "synchronizer/activity/log_folder.h"
#include "synchronizer/app/main_window_state.h"
#include "synchronizer/app/synchronizer_jobs.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/scheduler/synchronizer.h"
#include "synchronizer/service/get_client.h"
#include "synchronizer/service/service_clock.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::app {

class SynchronizerApp {
public:
    // `programFolder` ends with the path separator; it holds configAPI.ini and
    // the log folder. `processPendingEvents` lets the front end's main loop run
    // once between two units of work of every job.
    SynchronizerApp(const std::string& programFolder, const common::Clock& clock, scheduler::TimerControl& timers,
                    std::function<void()> processPendingEvents);

    scheduler::Synchronizer& core() { return synchronizer_; }
    // The main window's state: the scheduler writes what it shows into it and
    // reads the send buttons' choice from it; the window copies it and writes
    // the mode and the day back.
    MainWindowState& window() { return window_; }
    activity::ActivityList& activity() { return activity_; }
    // The settings the jobs work with, as last loaded.
    const settings::Settings& job_settings() const { return job_settings_; }
    const jobs::Schedule& schedule() const { return schedule_; }
    scheduler::Diagnostics& diagnostics() { return diagnostics_; }
    settings::SettingsStore& settings() { return settings_; }
    const activity::LogFolder& log_folder() const { return log_folder_; }
    // The tables the test pages' grids show.
    promotions::JsonTables& json_tables() { return tables_; }

private:
    settings::SettingsStore settings_;
    activity::ActivityList activity_;
    settings::Settings job_settings_;
    jobs::Schedule schedule_;
    service::BaseUrlInUse base_url_;
    scheduler::Diagnostics diagnostics_;
    activity::LogFolder log_folder_;
    activity::ActivityJournal journal_{log_folder_};
    jobs::JobProgress progress_;
    common::SchedulerClock scheduler_clock_;
    erp::TdtmApi dtm_;
    service::ServiceClock service_clock_;
    service::GetClient get_client_{&service_clock_};  // IdHTTP, the long-lived client of the GET requests
    promotions::JsonTables tables_;
    SynchronizerJobs jobs_;
    MainWindowState window_;
    WindowStateFrontEnd front_end_{window_};
    scheduler::Synchronizer synchronizer_;
};

}  // namespace quilmora::app

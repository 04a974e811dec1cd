#pragma once
// What the synchronizer's jobs work with, all owned by the program: the data
// module, the settings, what the scheduler shares with them, the activity
// list, the clock, the log folder, the service's base URL and what its answers
// tell of its clock, and where a job reports its progress.

#include "common/clock.h"
#include "synchronizer/activity/activity_list.h"
#include "synchronizer/activity/log_folder.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/jobs/job_progress.h"
#include "synchronizer/jobs/schedule.h"
#include "synchronizer/service/base_url.h"
#include "synchronizer/service/service_clock.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::jobs {

struct JobContext {
    erp::TdtmApi& dtm;
    // The settings last loaded: a job keeps those it began with while the
    // settings form changes them.
    const settings::Settings& settings;
    // The settings file, where the closings move the last closing date.
    settings::SettingsStore& settings_file;
    Schedule& schedule;
    service::BaseUrlInUse& base_url;
    activity::ActivityList& activity;
    const common::Clock& clock;
    const activity::LogFolder& log_folder;
    service::ServiceClock& service_clock;
    const JobProgress& progress;
};

// Refuses an empty database name, naming the settings file it comes from
// (erp::DatabaseError): without one the client library would only speak of a
// file "".
void exige_banco_configurado(const std::string& pathBancoArdeva, const std::string& settingsFile);

// The passwords of the settings last loaded, for a request or a connection.
// A password protected on another computer (a program folder copied to a new
// one) cannot be opened here: rather than send the sealed text in its place,
// the job stops on an error saying it must be typed again (service::ServiceError
// for the service's, erp::DatabaseError for the database's); so it does, naming
// what is wrong, for one sealed under a key file that cannot be used.
const std::string& senha_do_servico(const settings::Settings& settings);
const std::string& senha_do_banco(const settings::Settings& settings);

// Opens the ERP connection afresh with the database path and credentials of
// the settings last loaded; an empty path is refused naming the settings file.
void conecta_erp(JobContext& context);

}  // namespace quilmora::jobs

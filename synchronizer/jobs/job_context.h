#pragma once
// What the synchronizer's jobs work with: the data module, the shared state,
// the settings, the activity list, the clock and the log folder, all owned by
// the program.

#include "common/clock.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/log_folder.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/shared_state.h"

namespace jobs {

struct JobContext {
    erp::TdtmApi& dtm;
    shell::SharedState& state;
    shell::SettingsStore& settings;
    shell::ActivityList& activity;
    const zel::Clock& clock;
    const shell::LogFolder& log_folder;
};

// Refuses an empty database name, naming the settings file it comes from
// (erp::DatabaseError): without one the client library would only speak of a
// file "".
void exige_banco_configurado(const std::string& pathBancoArdeva, const std::string& settingsFile);

// Opens the ERP connection afresh with the database path and credentials of
// the settings last loaded; an empty path is refused naming the settings file.
void conecta_erp(JobContext& context);

}  // namespace jobs

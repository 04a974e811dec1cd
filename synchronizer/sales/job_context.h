#pragma once
// What the sales jobs work with: the data module, the shared state, the
// settings, the activity list and the clock, all owned by the program.

#include "common/clock.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/shared_state.h"

namespace sales {

struct JobContext {
    erp::TdtmApi& dtm;
    shell::SharedState& state;
    shell::SettingsStore& settings;
    shell::ActivityList& activity;
    const zel::Clock& clock;
};

// Opens the ERP connection afresh with the database path and credentials of
// the settings last loaded; an empty path is refused naming the settings file.
void conecta_erp(JobContext& context);

// The company code the selections use when the company-code option is on:
// the setting's digits, an empty setting counting as 0.
std::string codigo_empresa(const shell::SharedState& state);

// Moves the last closing date to `day`, in the settings file and in memory. A
// file that cannot be written does not stop the job: the date moves in memory
// only, and the failure is recorded once for as long as `avisado` stays true.
void salva_ult_fecha(JobContext& context, const zel::Date& day, bool& avisado);

// The date as the ERP's statements take it in a condition.
std::string sql_date(const zel::Date& date);

}  // namespace sales

#pragma once
// What the sales jobs work with: the job context every job shares, and the
// company code as the sales statements take it and the last closing date.

#include <string>

#include "synchronizer/jobs/job_context.h"

namespace quilmora::sales {

using jobs::conecta_erp;
using jobs::JobContext;

// The company code the selections use when the company-code option is on:
// the setting's digits, an empty setting counting as 0.
std::string codigo_empresa(const settings::Settings& settings);

// Moves the last closing date to `day`, in the settings file and in memory. A
// file that cannot be written does not stop the job: the date moves in memory
// only, and the failure is recorded once for as long as `avisado` stays true.
void salva_ult_fecha(JobContext& context, const common::Date& day, bool& avisado);

}  // namespace quilmora::sales

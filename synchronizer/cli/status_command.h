#pragma once
// quilmora-sync --status: what the synchronizer in a program folder has
// waiting, since when, and what happened last, for support staff and
// monitoring tools.

#include <optional>
#include <ostream>
#include <string>

#include "common/clock.h"
#include "synchronizer/status/sync_status.h"

namespace quilmora::cli {

struct StatusOptions {
    bool json = false;
    double max_age_hours = status::kIdadeMaximaPadraoHoras;
};

// The HOURS of --max-age: a number of hours not below 0, with a point or a
// comma before its decimals; nothing for any other text.
std::optional<double> parse_hours(const std::string& text);

// Prints the status of the synchronizer in `folder` (ending in the path
// separator) on `out`, as text or JSON, and the reason an ERP could not be
// read also on `err`. Returns the exit status: 0 when nothing waits longer
// than the maximum age, 3 when something does, 1 when the ERP cannot be read.
int run_status(const std::string& folder, const StatusOptions& options, const common::Clock& clock, std::ostream& out,
               std::ostream& err);

}  // namespace quilmora::cli

#pragma once
// A sales job's surroundings for a test: those of every job, with the sales
// setting on, and the last closing date of the settings file at hand.

#include <string>
#include <vector>

#include "synchronizer/sales/company_and_dates.h"
#include "tests/support/job_fixture.h"

namespace quilmora::testing_support {

class SalesJobTest : public JobTest {
protected:
    // Today is 10/11/2020, noon.
    SalesJobTest() { job_settings.chkPostVenda = true; }

    // Writes DataUltFecha to the settings file and loads the settings again.
    void set_last_closing(const common::Date& day) {
        write_settings(folder.path(), {{"DataUltFecha", common::short_date(day)}});
        settings.LoadConfig();
    }
    std::string settings_file_text() const { return read_file(settings.file_path()); }
    std::vector<JournalRecord> posts_to(const std::string& suffix) const {
        return requests_ending_in(service.journal(), suffix, "POST");
    }
    // "fechaVentas/register" of each closing posted, in order.
    std::vector<std::string> closings_posted() const { return closings_in(service.journal()); }
};

}  // namespace quilmora::testing_support

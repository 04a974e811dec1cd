/*
 * Wires the synchronizer's parts together, handing shared state such as settings, schedule and
 * progress to both the jobs and the scheduler core.
 */
#include "synchronizer/app/synchronizer_app.h"

namespace quilmora::app {

SynchronizerApp::SynchronizerApp(const std::string& programFolder, const common::Clock& clock,
                                 scheduler::TimerControl& timers, std::function<void()> processPendingEvents)
    : settings_(programFolder),
      activity_(clock),
      log_folder_(programFolder, clock),
      scheduler_clock_(clock),
      service_clock_(clock),
      jobs_(sales::JobContext{dtm_, job_settings_, settings_, schedule_, base_url_, activity_, clock,
                              log_folder_, service_clock_, progress_},
            scheduler_clock_, get_client_, tables_),
      synchronizer_(settings_, activity_, job_settings_, schedule_, base_url_, diagnostics_, log_folder_,
                    scheduler_clock_, timers, jobs_, front_end_, programFolder, progress_, std::move(processPendingEvents)) {
    // The list starts without a journal; until this call its entries would stay in memory and
    // never reach a file.
    activity_.set_journal(&journal_);
}

}  // namespace quilmora::app

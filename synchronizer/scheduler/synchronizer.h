#pragma once
// The synchronizer's scheduler: start-up, loading the settings for the jobs,
// the scheduler tick and the manual actions.

#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/dates.h"
#include "common/platform/platform.h"
#include "common/scheduler_clock.h"
#include "synchronizer/activity/activity_list.h"
#include "synchronizer/activity/log_folder.h"
#include "synchronizer/jobs/job_progress.h"
#include "synchronizer/scheduler/diagnostics.h"
#include "synchronizer/scheduler/front_end.h"
#include "synchronizer/scheduler/jobs.h"
#include "synchronizer/jobs/schedule.h"
#include "synchronizer/service/base_url.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::scheduler {

// The file in the program folder whose lock a job holds while it runs.
inline constexpr const char* kJobLockFileName = "QuilmoraAPI.lock";

// The computer on which the hidden test pages are offered.
bool mostra_guia_teste(const std::string& computerName);

// The four base URLs of the settings.
service::BaseUrlSettings urls_base(const settings::Settings& s);

class Synchronizer {
public:
    // What the scheduler shares with the jobs, each written by one side:
    // `jobSettings`, the settings a job reads, taken at every loading of the
    // settings file, so that a job keeps the settings it began with while the
    // settings form changes them; `schedule`, the due times and busy flags;
    // `baseUrl`, the base URL in use, which a job moves on after a server
    // error; `diagnostics`, the texts the jobs report, of which the ping
    // answer is one: the synchronizer writes them, as a job gives them
    // (jobs::JobProgress::show_texts) and from what it reports when it ends.
    // `progress` is where the jobs report between two units of work; the
    // synchronizer answers there and runs `processPendingEvents`, the front
    // end's loop once. `frontEnd` gives the send buttons' choice and is told
    // what to show.
    Synchronizer(settings::SettingsStore& settings, activity::ActivityList& activity, settings::Settings& jobSettings,
                 jobs::Schedule& schedule, service::BaseUrlInUse& baseUrl, Diagnostics& diagnostics,
                 const activity::LogFolder& logFolder, const common::SchedulerClock& schedulerClock,
                 TimerControl& timers, Jobs& jobs, FrontEnd& frontEnd, std::string programFolder,
                 jobs::JobProgress& progress, std::function<void()> processPendingEvents);

    const jobs::Schedule& schedule() const { return schedule_; }
    // The job in progress and how far it has come; empty while none runs.
    const std::string& progresso_atual() const { return progresso_; }

    // Start-up: selects the first base URL, loads the settings, prepares the
    // log folder of the month, sets every due time to 0 and tells the front
    // end whether the test pages are offered and today's date.
    void start(const std::string& computerName);

    // Loads the settings for the jobs and the caption, sets both busy flags,
    // switches the timers on and opens the activity list.
    void Habilita_inicial();
    // Every activation of the front end (the main window's, the console's
    // reload): the settings again, and today's date told to the front end. An activation while a job or the settings form is
    // under way (the front end's loop runs in between) waits for its end: the
    // job keeps the settings and busy flags it began with.
    void FormActivate();

    // Sets the base URL in use from the selection and the base URL settings.
    void coleta_Url_Base();

    // Every job (a tick, a manual action) first makes the month's log folder
    // again when it is missing, and runs only while it holds the folder's job lock
    // (kJobLockFileName): when another synchronizer holds it, nothing runs,
    // the activity list says so and false is returned.
    //
    // One scheduler tick: every job whose due time is below the scheduler clock,
    // in the order sales, promotions (download and storage), resend requests
    // (sales, then closings). An error that a job does not handle ends that job
    // and is recorded as "Erro na operação"; the next job runs all the same,
    // and the timers are switched on again in every case. Returns false when a
    // job ended on such an error.
    bool timerGeralTimer();
    // Makes every job due at the next tick, whatever the time of day: a run
    // of one tick does all its work.
    void make_every_job_due();

    // A tick, button or settings form that arrives while a job or the
    // settings form is under way does nothing and returns true: no job runs
    // inside another, and no due time moves without its job.
    //
    // Manual actions; they leave the due times alone and return as the tick does.
    bool btnCopiaClick();
    bool btnGetReenvioClick();
    bool btnEnviaClick();
    bool btnEnviaFechaClick();
    // While the settings form is open the tick timer stays off and the ping
    // timer on, so the guardian knows the program is alive.
    bool btnConfigClick(const std::function<void()>& showSettingsForm);

    // The answer to the guardian's liveness request, run by the ping timer
    // while the timers are on. When "test-ping.txt" is in the program folder:
    // it is deleted (one that cannot be deleted stays, and is answered all the
    // same), the entry "Resp-Ping.txt" is recorded and the diagnostic text
    // mmoErro is written as "resp-ping.txt" in Windows-1252, replacing an older
    // answer. Without a request nothing happens. An answer that cannot be
    // written is recorded as "Erro na operação" and gives false.
    bool timerPingTimer();

    // A job's report between two units of work (jobs::JobProgress): the progress
    // text is set and shown, a pending ping answered and the front end's loop
    // run once.
    void progresso(const std::string& texto);
    // Told of every change of the progress text; an empty text: no job runs.
    void set_progress_listener(std::function<void(const std::string&)> listener) {
        progress_listener_ = std::move(listener);
    }

private:
    void copia_configuracao();
    void mostra_progresso(const std::string& texto);
    // `isJob`: the action runs only while this program holds the folder's job
    // lock; when another holds it, the action does not run, the activity list
    // says so and false is returned.
    bool between_timer_switches(const std::function<void()>& action, bool isJob = true);
    // Runs one job; an error it does not handle is recorded and ends that job
    // alone.
    void recorded(const std::function<void()>& job);
    void promocoes();
    void reenvios();
    // Shows the texts of what a job reported.
    void show_report(const jobs::JobReport& report);
    bool take_job_lock(platform::FileLock& lock);

    settings::SettingsStore& settings_;
    activity::ActivityList& activity_;
    settings::Settings& job_settings_;
    jobs::Schedule& schedule_;
    service::BaseUrlInUse& base_url_;
    Diagnostics& diagnostics_;
    std::string progresso_;
    const activity::LogFolder& log_folder_;
    const common::SchedulerClock& scheduler_clock_;
    const common::Clock& clock_;
    TimerControl& timers_;
    Jobs& jobs_;
    FrontEnd& front_end_;
    std::string program_folder_;
    std::function<void()> process_pending_events_;
    std::function<void(const std::string&)> progress_listener_;
    bool lock_failure_told_ = false;
    bool job_failed_ = false;      // since the action began
    bool action_running_ = false;  // a job or the settings form
    bool reload_pending_ = false;  // an activation came while it ran
};

}  // namespace quilmora::scheduler

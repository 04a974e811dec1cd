#include "synchronizer/scheduler/synchronizer.h"

#include <exception>
#include <optional>

#include "common/dates.h"
#include "common/encoding.h"
#include "common/files.h"
#include "common/ping_files.h"
#include "common/platform/platform.h"
#include "synchronizer/jobs/version.h"

namespace quilmora::scheduler {
namespace {

const std::string kCaption = std::string("API de comunicação - Quilmora - Versão ") + jobs::kVersion;
constexpr const char* kChaveDasSenhas = "Chave das senhas";

}  // namespace

bool mostra_guia_teste(const std::string& computerName) { return computerName == "KESTRIN"; }

service::BaseUrlSettings urls_base(const settings::Settings& s) {
    return {s.urlBase, s.urlBase2, s.urlBase3, s.urlBase4};
}

Synchronizer::Synchronizer(settings::SettingsStore& settings, activity::ActivityList& activity,
                           settings::Settings& jobSettings, jobs::Schedule& schedule, service::BaseUrlInUse& baseUrl,
                           Diagnostics& diagnostics, const activity::LogFolder& logFolder,
                           const common::SchedulerClock& schedulerClock, TimerControl& timers, Jobs& jobs,
                           FrontEnd& frontEnd, std::string programFolder, jobs::JobProgress& progress, std::function<void()> processPendingEvents)
    : settings_(settings),
      activity_(activity),
      job_settings_(jobSettings),
      schedule_(schedule),
      base_url_(baseUrl),
      diagnostics_(diagnostics),
      log_folder_(logFolder),
      scheduler_clock_(schedulerClock),
      clock_(schedulerClock.clock()),
      timers_(timers),
      jobs_(jobs),
      front_end_(frontEnd),
      program_folder_(std::move(programFolder)),
      process_pending_events_(std::move(processPendingEvents)) {
    progress.set_hook([this](const std::string& texto) { progresso(texto); });
    progress.set_day_hook([this](const common::Date& dia) { front_end_.show_day(dia); });
    progress.set_texts_hook([this](const jobs::ShownTexts& texts) { apply(diagnostics_, texts); });
}

void Synchronizer::show_report(const jobs::JobReport& report) { apply(diagnostics_, report.texts); }

void Synchronizer::start(const std::string& computerName) {
    timers_.set_tick_interval(kFirstTickMilliseconds);
    base_url_.qualUrlColeta = 1;
    Habilita_inicial();
    log_folder_.patLogErro();  // the month's log folder is made at start-up
    schedule_.uPostVenda = schedule_.uPostFecha = schedule_.uGetPromo = schedule_.uGetReenvio = 0;
    front_end_.offer_test_pages(mostra_guia_teste(computerName));
    front_end_.show_day(clock_.now().date);
}

void Synchronizer::make_every_job_due() {
    schedule_.uPostVenda = schedule_.uGetPromo = schedule_.uGetReenvio = schedule_.uPostFecha = -1;
}

void Synchronizer::Habilita_inicial() {
    timers_.habilTimer(false);
    // A key file others may read is made private before the passwords are
    // opened with it; the list, open from here on, records it.
    const std::string chave = settings_.protege_chave();
    settings_.LoadConfig();
    copia_configuracao();
    timers_.habilTimer(true);
    schedule_.podeGetPromo = true;
    schedule_.podePostVenda = true;
    activity_.open();
    if (!chave.empty()) activity_.addList(kChaveDasSenhas, chave);
}

// The jobs' copy of the settings, the caption and the base URL of the
// selection in use, taken from the settings just loaded.
void Synchronizer::copia_configuracao() {
    const settings::Settings& s = settings_.controls();
    job_settings_ = s;
    front_end_.show_caption(s.chkCodEmpArdeva ? kCaption + " - ( " + s.edtApelidoEmp + " )" : kCaption);
    base_url_.URL_BASE = service::coleta_Url_Base(base_url_.qualUrlColeta, urls_base(s), s.urlBase);
}

void Synchronizer::coleta_Url_Base() {
    base_url_.URL_BASE =
        service::coleta_Url_Base(base_url_.qualUrlColeta, urls_base(settings_.controls()), base_url_.URL_BASE);
}

void Synchronizer::FormActivate() {
    if (action_running_) {
        reload_pending_ = true;
        return;
    }
    Habilita_inicial();
    front_end_.show_day(clock_.now().date);
}

bool Synchronizer::between_timer_switches(const std::function<void()>& action, bool isJob) {
    // The front end's loop runs between two units of a job: what arrives then
    // waits, rather than switch the timers on or run inside the job.
    if (action_running_) return true;
    timers_.habilTimer(false);
    // The month's log folder may have been removed since (by hand, by a
    // clean-up): it is made again before every job, so that the job's log
    // files have a place.
    log_folder_.patLogErro();
    // Two synchronizers on one folder (the guardian's copy and one started by
    // hand) would post the same receipts at the same time: a job runs only
    // while it holds the folder's lock file.
    platform::FileLock lock;
    if (isJob && !take_job_lock(lock)) {
        timers_.habilTimer(true);
        return false;
    }
    job_failed_ = false;
    action_running_ = true;
    recorded(action);
    action_running_ = false;
    mostra_progresso("");
    timers_.habilTimer(true);
    if (reload_pending_) {
        reload_pending_ = false;
        FormActivate();
    }
    return !job_failed_;
}

void Synchronizer::recorded(const std::function<void()>& job) {
    try {
        job();
        return;
    } catch (const std::exception& e) {
        activity_.addList(activity::kErroNaOperacao, e.what());
    } catch (...) {
        activity_.addList(activity::kErroNaOperacao, "erro desconhecido");
    }
    job_failed_ = true;
}

bool Synchronizer::take_job_lock(platform::FileLock& lock) {
    const std::string path = program_folder_ + kJobLockFileName;
    switch (lock.try_acquire(path)) {
        case platform::FileLock::Outcome::Acquired:
            return true;
        case platform::FileLock::Outcome::HeldElsewhere:
            activity_.addList("Trabalho não executado", "outro sincronizador está trabalhando nesta pasta");
            return false;
        case platform::FileLock::Outcome::Failed:
            // A folder where the lock cannot be made must not stop the jobs.
            if (!lock_failure_told_) activity_.addList(activity::kErroNaOperacao, "não foi possível criar " + path);
            lock_failure_told_ = true;
            return true;
    }
    return true;
}

bool Synchronizer::timerGeralTimer() {
    return between_timer_switches([this] {
        timers_.set_tick_interval(kTickMilliseconds);
        const std::int64_t now = scheduler_clock_.now();
        // The intervals are read when a due time is set, so a changed interval
        // takes effect from the next run of its job.
        // Each job runs whatever the one before it did: a download that timed
        // out must not keep the resend requests waiting.
        if (schedule_.uPostVenda < now) {
            schedule_.uPostVenda = now + settings_.controls().timerVenda;
            activity_.addList("Abriu post-vendas", "");
            recorded([this] { show_report(jobs_.PostVendas(jobs::PendingRows{})); });
        }
        if (schedule_.uGetPromo < now) {
            schedule_.uGetPromo = now + settings_.controls().timerProm;
            if (job_settings_.chkGetPromo) recorded([this] { promocoes(); });
        }
        if (schedule_.uGetReenvio < now) {
            schedule_.uGetReenvio = now + settings_.controls().timerReenvio;
            reenvios();
        }
    });
}

// The result view shows what the download gave, its answer or its failure;
// the storage follows the download that ran and is given what it gave.
void Synchronizer::promocoes() {
    const std::optional<jobs::DownloadResult> download = jobs_.GetPromocoes();
    if (!download) return;
    diagnostics_.mmoResult = jobs::text_of(*download);
    jobs_.Trata_leitura_Json(*download);
}

// The closing requests are read also when reading the sales requests failed.
void Synchronizer::reenvios() {
    recorded([this] { show_report(jobs_.GetReenvio_Vendas()); });
    recorded([this] { show_report(jobs_.GetReenvio_Fecha()); });
}

bool Synchronizer::btnCopiaClick() {
    return between_timer_switches([this] {
        if (job_settings_.chkGetPromo) promocoes();
    });
}

bool Synchronizer::btnGetReenvioClick() {
    return between_timer_switches([this] { reenvios(); });
}

bool Synchronizer::btnEnviaClick() {
    return between_timer_switches([this] { show_report(jobs_.PostVendas(front_end_.posting_choice())); });
}

bool Synchronizer::btnEnviaFechaClick() {
    return between_timer_switches([this] {
        show_report(jobs_.Envia_fechamento_dia_anterior(front_end_.closing_choice(), std::nullopt));
    });
}

bool Synchronizer::btnConfigClick(const std::function<void()>& showSettingsForm) {
    return between_timer_switches(
        [&] {
            timers_.habilPing(true);
            showSettingsForm();
            timers_.habilPing(false);
            reload_pending_ = true;  // as the form closes
        },
        false);
}

bool Synchronizer::timerPingTimer() {
    const std::string request = program_folder_ + common::kPingRequestFile;
    if (!common::file_exists(request)) return true;
    common::remove_file(request);
    activity_.addList("Resp-Ping.txt", "");
    const std::string answer = program_folder_ + common::kPingAnswerFile;
    if (common::write_file(answer, common::utf8_to_cp1252(diagnostics_.mmoErro))) return true;
    activity_.addList(activity::kErroNaOperacao, "Não foi possível gravar o arquivo " + answer);
    return false;
}

void Synchronizer::progresso(const std::string& texto) {
    mostra_progresso(texto);
    timerPingTimer();
    if (process_pending_events_) process_pending_events_();
}

void Synchronizer::mostra_progresso(const std::string& texto) {
    if (progresso_ == texto) return;
    progresso_ = texto;
    if (progress_listener_) progress_listener_(texto);
}

}  // namespace quilmora::scheduler

#include "synchronizer/scheduler/synchronizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <variant>

#include "common/encoding.h"
#include "synchronizer/service/base_url.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"

namespace quilmora::scheduler {
namespace {

using jobs::ClosingDays;
using jobs::DayRows;
using jobs::DownloadAnswer;
using jobs::DownloadFailure;
using jobs::DownloadResult;
using jobs::JobProgress;
using jobs::JobReport;
using jobs::PendingDays;
using jobs::PendingRows;
using jobs::PostingMode;
using jobs::RefusedRows;
using jobs::Schedule;
using testing_support::at;
using testing_support::ManualClock;
using testing_support::TempFolder;
using testing_support::write_file;
using testing_support::write_settings;

// Records every job call, with the scheduler clock at the time, and can make a
// job fail.
class RecordingJobs final : public Jobs {
public:
    std::vector<std::string> calls;
    std::string failing;
    // Runs inside every job, after the call is recorded.
    std::function<void()> during;

    // What the download gives; nothing: it did not run.
    std::optional<DownloadResult> promotion_answer = DownloadAnswer{"resposta"};
    // What each posting job reports.
    JobReport report;

    // Each call as its mode, day and register: "PostVendas(Data 03/11/2020,2)".
    JobReport PostVendas(const PostingMode& modo) override {
        const DayRows* dia = std::get_if<DayRows>(&modo);
        const char* nome = std::holds_alternative<PendingRows>(modo)   ? "Pendentes-1"
                           : std::holds_alternative<RefusedRows>(modo) ? "Pendentes-3"
                                                                       : "Data";
        record(std::string("PostVendas(") + nome + (dia ? " " + common::short_date(dia->dia) : "") + "," +
               (dia ? dia->caixa.value_or("") : "") + ")");
        return report;
    }
    JobReport Envia_fechamento_dia_anterior(const ClosingDays& dias, const std::optional<std::string>& caixa) override {
        const common::Date* dia = std::get_if<common::Date>(&dias);
        record("Envia_fechamento_dia_anterior(" + (dia ? common::short_date(*dia) : "Pendente") + "," +
               caixa.value_or("") + ")");
        return report;
    }
    std::optional<DownloadResult> GetPromocoes() override {
        record("GetPromocoes");
        return promotion_answer;
    }
    // "Trata_leitura_Json(answer)", or "Trata_leitura_Json(failure: text)".
    void Trata_leitura_Json(const DownloadResult& download) override {
        record(std::string("Trata_leitura_Json(") + (std::holds_alternative<DownloadFailure>(download) ? "failure: " : "") +
               jobs::text_of(download) + ")");
    }
    JobReport GetReenvio_Vendas() override {
        record("GetReenvio_Vendas");
        return report;
    }
    JobReport GetReenvio_Fecha() override {
        record("GetReenvio_Fecha");
        return report;
    }

private:
    void record(const std::string& call) {
        calls.push_back(call);
        if (!failing.empty() && call.rfind(failing, 0) == 0) throw std::runtime_error("falha de teste em " + call);
        if (during) during();
    }
};

// Gives the send buttons' choice the test sets, and keeps what the scheduler
// told it to show.
class RecordingFrontEnd final : public FrontEnd {
public:
    PostingMode posting = PendingRows{};
    ClosingDays closing = PendingDays{};
    std::string caption;
    std::optional<bool> test_pages;  // nothing: never told
    std::optional<common::Date> day;

    PostingMode posting_choice() const override { return posting; }
    ClosingDays closing_choice() const override { return closing; }
    void show_caption(const std::string& text) override { caption = text; }
    void offer_test_pages(bool offered) override { test_pages = offered; }
    void show_day(const common::Date& shown) override { day = shown; }
};

class RecordingTimers final : public TimerControl {
public:
    bool enabled = false;
    bool ping = false;
    int interval = 0;
    std::vector<std::string> switches;
    void habilTimer(bool on) override {
        enabled = ping = on;
        switches.push_back(on ? "on" : "off");
    }
    void habilPing(bool on) override {
        ping = on;
        switches.push_back(on ? "ping on" : "ping off");
    }
    void set_tick_interval(int ms) override { interval = ms; }
};

class SynchronizerTest : public ::testing::Test {
protected:
    // The program starts at 00:16:40, so the scheduler clock reads 1000.
    SynchronizerTest() {
        write_settings(folder.path(), {{"IDEMRPESA", "5"},
                                       {"IDLOCAL", "1"},
                                       {"USUARIO", "loja"},
                                       {"URLBASE", "http://primeira/"},
                                       {"URLBASE3", "http://terceira/"},
                                       {"PATH ARDEVA", "/dados/erp.fdb"}});
    }

    void start() { sync.start("CAIXA01"); }
    bool tick_at(std::int64_t schedulerClock) {
        clock.set(at(2021, 3, 5));
        clock.advance(schedulerClock);
        return sync.timerGeralTimer();
    }
    std::vector<std::string> take_calls() { return std::exchange(jobs.calls, {}); }

    TempFolder folder;
    ManualClock clock{at(2021, 3, 5, 0, 16, 40)};
    settings::SettingsStore settings{folder.with_separator()};
    activity::ActivityList activity{clock};
    settings::Settings job_settings;
    Schedule schedule;
    service::BaseUrlInUse base_url;
    Diagnostics diagnostics;
    RecordingTimers timers;
    RecordingJobs jobs;
    RecordingFrontEnd front_end;
    activity::LogFolder log_folder{folder.with_separator(), clock};
    common::SchedulerClock scheduler_clock{clock};
    JobProgress progress;
    // The front end's loop, run once: what it delivers meanwhile.
    std::function<void()> pending_events;
    Synchronizer sync{settings,
                      activity,
                      job_settings,
                      schedule,
                      base_url,
                      diagnostics,
                      log_folder,
                      scheduler_clock,
                      timers,
                      jobs,
                      front_end,
                      folder.with_separator(),
                      progress,
                      [this] {
                          if (pending_events) pending_events();
                      }};
};

TEST_F(SynchronizerTest, StartUpLoadsTheSettingsAndPreparesTheMonthsLogFolder) {
    start();
    EXPECT_EQ(job_settings.idEmpresa, "5");
    EXPECT_EQ(job_settings.usuario, "loja");
    EXPECT_EQ(job_settings.pathBDArdva, "/dados/erp.fdb");
    EXPECT_EQ(base_url.URL_BASE, "http://primeira/");
    EXPECT_EQ(base_url.qualUrlColeta, 1);
    EXPECT_TRUE(schedule.podePostVenda);
    EXPECT_TRUE(schedule.podeGetPromo);
    EXPECT_TRUE(job_settings.chkPostVenda);
    EXPECT_TRUE(activity.is_open());
    EXPECT_TRUE(timers.enabled);
    EXPECT_EQ(timers.interval, kFirstTickMilliseconds);
    EXPECT_EQ(front_end.caption, "API de comunicação - Quilmora - Versão 2020.1104");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Quilmora" / "log" / "Ano2021_3"));
    EXPECT_EQ(front_end.test_pages, false);
    EXPECT_EQ(front_end.day, (common::Date{2021, 3, 5}));
}

TEST_F(SynchronizerTest, AJobRunsOnlyWhileNoOtherSynchronizerWorksInTheFolder) {
    start();
    platform::FileLock other;
    ASSERT_EQ(other.try_acquire(folder.with_separator() + kJobLockFileName), platform::FileLock::Outcome::Acquired);
    EXPECT_FALSE(tick_at(1000));
    EXPECT_FALSE(sync.btnEnviaClick());
    EXPECT_TRUE(take_calls().empty());
    EXPECT_EQ(activity.entries().back().Operacao, "Trabalho não executado");
    EXPECT_TRUE(timers.enabled);
    // The settings form is no job: it opens while another synchronizer works.
    bool shown = false;
    EXPECT_TRUE(sync.btnConfigClick([&] { shown = true; }));
    EXPECT_TRUE(shown);

    other.release();
    EXPECT_TRUE(tick_at(1001));  // the due times did not move while it could not run
    EXPECT_EQ(take_calls(),
              (std::vector<std::string>{"PostVendas(Pendentes-1,)", "GetPromocoes", "Trata_leitura_Json(resposta)",
                                        "GetReenvio_Vendas", "GetReenvio_Fecha"}));
}

TEST_F(SynchronizerTest, EveryJobMakesTheLogFolderAgainWhenItWasRemoved) {
    start();
    // A month later the folder in use is the new month's.
    clock.set(at(2021, 4, 2));
    for (const auto& job : std::vector<std::function<bool()>>{[&] { return sync.timerGeralTimer(); },
                                                              [&] { return sync.btnEnviaClick(); }}) {
        std::filesystem::remove_all(folder.path() / "Quilmora");
        jobs.failing = "PostVendas";  // the folder is there even for a job that fails at once
        job();
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Quilmora" / "log" / "Ano2021_4"));
    }
}

TEST_F(SynchronizerTest, CaptionNamesTheCompanyWhenTheCompanyCodeIsOn) {
    write_settings(folder.path(), {{"chkCodEmpArdeva", "SIM"}, {"edtApelidoEmp", "Loja Centro"}});
    start();
    EXPECT_EQ(front_end.caption, "API de comunicação - Quilmora - Versão 2020.1104 - ( Loja Centro )");
}

TEST_F(SynchronizerTest, FirstTickRunsSalesThenPromotionsThenResendRequests) {
    start();
    EXPECT_TRUE(tick_at(1010));
    EXPECT_EQ(take_calls(),
              (std::vector<std::string>{"PostVendas(Pendentes-1,)", "GetPromocoes", "Trata_leitura_Json(resposta)",
                                        "GetReenvio_Vendas", "GetReenvio_Fecha"}));
    ASSERT_FALSE(activity.entries().empty());
    EXPECT_EQ(activity.entries().back().Operacao, "Abriu post-vendas");
    EXPECT_EQ(activity.entries().back().Mensagem, "");
    EXPECT_EQ(timers.interval, kTickMilliseconds);
    EXPECT_TRUE(timers.enabled);
}

TEST_F(SynchronizerTest, DueTimesAreStrictAndIntervalsAreReadWhenSet) {
    start();
    tick_at(1000);
    EXPECT_EQ(schedule.uPostVenda, 1090);
    take_calls();
    tick_at(1090);
    EXPECT_TRUE(take_calls().empty());
    settings.controls().timerVenda = 45;  // takes effect from the next run
    tick_at(1091);
    EXPECT_EQ(take_calls(), std::vector<std::string>{"PostVendas(Pendentes-1,)"});
    EXPECT_EQ(schedule.uPostVenda, 1136);
}

TEST_F(SynchronizerTest, JobsKeepTheirRhythmAcrossMidnight) {
    clock.set(at(2021, 3, 5, 8, 0, 0));
    start();
    clock.set(at(2021, 3, 5, 23, 59, 40));
    sync.timerGeralTimer();
    EXPECT_EQ(schedule.uPostVenda, 86470);
    take_calls();
    clock.set(at(2021, 3, 6, 0, 1, 10));
    sync.timerGeralTimer();
    EXPECT_TRUE(take_calls().empty());
    clock.set(at(2021, 3, 6, 0, 1, 11));
    sync.timerGeralTimer();
    EXPECT_EQ(take_calls().front(), "PostVendas(Pendentes-1,)");
}

// The computer's clock set back or forward an hour or a day, across midnight:
// the due times move with the seconds that really pass, so no job stalls for
// as long as the step and none runs early.
TEST_F(SynchronizerTest, AStepOfTheComputersClockNeitherStallsNorHurriesTheJobs) {
    for (const long long step : {-3600LL, 3600LL, -86400LL, 86400LL}) {
        clock.set(at(2021, 3, 5, 23, 59, 30));
        start();
        sync.timerGeralTimer();
        take_calls();
        clock.advance(10);
        clock.step(step);
        clock.advance(79);  // 89 s after the posting
        sync.timerGeralTimer();
        EXPECT_TRUE(take_calls().empty()) << step;
        clock.advance(2);
        sync.timerGeralTimer();
        EXPECT_EQ(take_calls(), std::vector<std::string>{"PostVendas(Pendentes-1,)"}) << step;
        // Dates still come from the wall clock.
        sync.FormActivate();
        EXPECT_EQ(front_end.day, clock.now().date) << step;
    }
}

TEST_F(SynchronizerTest, PromotionsSwitchedOffStillAdvanceTheirDueTime) {
    write_settings(folder.path(), {{"chkGetPromo", "NAO"}});
    start();
    tick_at(1000);
    EXPECT_EQ(schedule.uGetPromo, 1300);
    EXPECT_EQ(take_calls(),
              (std::vector<std::string>{"PostVendas(Pendentes-1,)", "GetReenvio_Vendas", "GetReenvio_Fecha"}));
    timers.switches.clear();
    EXPECT_TRUE(sync.btnCopiaClick());
    EXPECT_TRUE(take_calls().empty());
    EXPECT_EQ(timers.switches, (std::vector<std::string>{"off", "on"}));
}

// The storage is given what the download gave, its answer or its failure,
// which the result view shows; nothing runs after a download that did not
// run, and the result view keeps what it showed.
TEST_F(SynchronizerTest, TheStorageTakesWhatTheDownloadGaveAndTheResultViewShowsIt) {
    start();
    const struct {
        std::optional<DownloadResult> download;
        std::vector<std::string> calls;
        std::string mmoResult;
    } cases[] = {
        {DownloadAnswer{"[{\"id\":7}]"}, {"GetPromocoes", "Trata_leitura_Json([{\"id\":7}])"}, "[{\"id\":7}]"},
        {DownloadAnswer{""}, {"GetPromocoes", "Trata_leitura_Json()"}, ""},
        {DownloadFailure{"HTTP/1.1 500 Internal Server Error"},
         {"GetPromocoes", "Trata_leitura_Json(failure: HTTP/1.1 500 Internal Server Error)"},
         "HTTP/1.1 500 Internal Server Error"},
        {std::nullopt, {"GetPromocoes"}, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        jobs.promotion_answer = c.download;
        EXPECT_TRUE(sync.btnCopiaClick());
        EXPECT_EQ(take_calls(), c.calls);
        EXPECT_EQ(diagnostics.mmoResult, c.mmoResult);
    }
}

// The texts a job gives to show reach the test pages and the ping answer
// while it runs, and the texts of its report when it ends; a text it leaves
// unset keeps the one before.
TEST_F(SynchronizerTest, TheDiagnosticTextsAreWhatTheJobsGaveThemLastOrReported) {
    start();
    diagnostics.mmoResult = "resultado anterior";
    jobs.during = [this] {
        progress.show_texts({std::string("{\"numero\":\"1\"}"), std::nullopt, std::string("200\r\nHTTP/1.1 200 OK\r\n\r\n")});
        EXPECT_EQ(diagnostics.mmoRequest, "{\"numero\":\"1\"}");
        EXPECT_EQ(diagnostics.mmoErro, "200\r\nHTTP/1.1 200 OK\r\n\r\n");
    };
    jobs.report.texts.mmoErro = "400\r\nHTTP/1.1 400 Bad Request\r\n\r\n{\"numero\":\"2\"}";
    EXPECT_TRUE(sync.btnEnviaClick());
    EXPECT_EQ(diagnostics.mmoRequest, "{\"numero\":\"1\"}");
    EXPECT_EQ(diagnostics.mmoResult, "resultado anterior");
    EXPECT_EQ(diagnostics.mmoErro, "400\r\nHTTP/1.1 400 Bad Request\r\n\r\n{\"numero\":\"2\"}");
}

// A job that ends on an error of its own is recorded and the tick goes on
// with the next: a promotion download that times out must not keep the
// resend requests waiting. Only the storage after a download that failed is
// left out, having nothing to store.
TEST_F(SynchronizerTest, EachJobOfATickRunsWhateverThePreviousOneDid) {
    const std::vector<std::string> every{"PostVendas(Pendentes-1,)", "GetPromocoes", "Trata_leitura_Json(resposta)",
                                         "GetReenvio_Vendas", "GetReenvio_Fecha"};
    const struct {
        const char* failing;
        std::vector<std::string> errors;
        std::vector<std::string> calls;
    } cases[] = {
        {"PostVendas", {"falha de teste em PostVendas(Pendentes-1,)"}, every},
        {"GetPromocoes",
         {"falha de teste em GetPromocoes"},
         {"PostVendas(Pendentes-1,)", "GetPromocoes", "GetReenvio_Vendas", "GetReenvio_Fecha"}},
        {"Trata_leitura_Json", {"falha de teste em Trata_leitura_Json(resposta)"}, every},
        {"GetReenvio", {"falha de teste em GetReenvio_Vendas", "falha de teste em GetReenvio_Fecha"}, every},
    };
    start();
    std::int64_t when = 1000;
    for (const auto& c : cases) {
        jobs.failing = c.failing;
        schedule.uPostVenda = schedule.uGetPromo = schedule.uGetReenvio = 0;
        const std::size_t before = activity.entries().size();
        EXPECT_FALSE(tick_at(when++)) << c.failing;
        EXPECT_EQ(take_calls(), c.calls) << c.failing;
        std::vector<std::string> errors;
        for (std::size_t i = before; i < activity.entries().size(); ++i) {
            if (activity.entries()[i].Operacao == "Erro na operação") errors.push_back(activity.entries()[i].Mensagem);
        }
        EXPECT_EQ(errors, c.errors) << c.failing;
        EXPECT_TRUE(timers.enabled);
    }
}

// The send buttons run what the front end chooses at the click, the
// closing of every register.
TEST_F(SynchronizerTest, ManualActionsRunTheFrontEndsChoiceAndLeaveDueTimesAlone) {
    start();
    const common::Date day{2020, 11, 3};
    const struct {
        PostingMode posting;
        ClosingDays closing;
        const char* sales;
        const char* closings;
    } cases[] = {
        {PendingRows{}, PendingDays{}, "PostVendas(Pendentes-1,)", "Envia_fechamento_dia_anterior(Pendente,)"},
        {RefusedRows{}, PendingDays{}, "PostVendas(Pendentes-3,)", "Envia_fechamento_dia_anterior(Pendente,)"},
        {DayRows{day, std::nullopt}, day, "PostVendas(Data 03/11/2020,)", "Envia_fechamento_dia_anterior(03/11/2020,)"},
        {DayRows{day, std::string("2")}, day, "PostVendas(Data 03/11/2020,2)",
         "Envia_fechamento_dia_anterior(03/11/2020,)"},
    };
    for (const auto& c : cases) {
        front_end.posting = c.posting;
        front_end.closing = c.closing;
        sync.btnEnviaClick();
        sync.btnEnviaFechaClick();
        EXPECT_EQ(take_calls(), (std::vector<std::string>{c.sales, c.closings}));
    }
    sync.btnGetReenvioClick();
    EXPECT_EQ(take_calls(), (std::vector<std::string>{"GetReenvio_Vendas", "GetReenvio_Fecha"}));
    EXPECT_EQ(schedule.uPostVenda, 0);
    EXPECT_EQ(schedule.uGetReenvio, 0);
}

TEST_F(SynchronizerTest, ActivationReloadsSettingsResetsFlagsAndKeepsTheUrlSelection) {
    start();
    schedule.podePostVenda = false;
    base_url.qualUrlColeta = service::trata_erro_url(service::trata_erro_url(1, 500), 500);
    EXPECT_EQ(base_url.URL_BASE, "http://primeira/");  // unchanged until the next selection
    front_end.day = common::Date{2020, 1, 1};
    clock.set(at(2021, 3, 6, 10, 0, 0));
    sync.btnConfigClick([&] { settings.controls().idLocal = "not saved"; });
    EXPECT_EQ(base_url.URL_BASE, "http://terceira/");
    EXPECT_EQ(job_settings.idLocal, "1");
    EXPECT_TRUE(schedule.podePostVenda);
    EXPECT_EQ(front_end.day, (common::Date{2021, 3, 6}));
    EXPECT_TRUE(timers.enabled);
}

TEST_F(SynchronizerTest, PingAnswersEachRequestOnceWithTheDiagnosticText) {
    start();
    const std::filesystem::path request = folder.path() / "test-ping.txt";
    const std::filesystem::path answer = folder.path() / "resp-ping.txt";
    write_file(answer, "resposta antiga, mais longa que a nova\r\n");
    for (const std::string& memo :
         {std::string("400\r\nHTTP/1.1 400 Bad Request\r\nNão há preço\r\n"), std::string()}) {
        diagnostics.mmoErro = memo;
        write_file(request, "teste de sincronizador... \r\n");
        EXPECT_TRUE(sync.timerPingTimer());
        EXPECT_FALSE(std::filesystem::exists(request));
        EXPECT_EQ(testing_support::read_file(answer), common::utf8_to_cp1252(memo));
        EXPECT_EQ(activity.entries().back().Operacao, "Resp-Ping.txt");
        EXPECT_EQ(activity.entries().back().Mensagem, "");
    }
    // No request, no answer: the guardian took the last one away meanwhile.
    std::filesystem::remove(answer);
    const std::size_t entries = activity.entries().size();
    EXPECT_TRUE(sync.timerPingTimer());
    EXPECT_FALSE(std::filesystem::exists(answer));
    EXPECT_EQ(activity.entries().size(), entries);
}

TEST_F(SynchronizerTest, PingAnswerThatCannotBeWrittenIsRecorded) {
    start();
    write_file(folder.path() / "test-ping.txt", "teste de sincronizador... \r\n");
    std::filesystem::create_directory(folder.path() / "resp-ping.txt");  // in the way of the answer
    EXPECT_FALSE(sync.timerPingTimer());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "test-ping.txt"));
    EXPECT_EQ(activity.entries().back().Operacao, "Erro na operação");
    EXPECT_NE(activity.entries().back().Mensagem.find("resp-ping.txt"), std::string::npos);
}

TEST(MostraGuiaTeste, OnlyTheExactComputerName) {
    EXPECT_TRUE(mostra_guia_teste("KESTRIN"));
    EXPECT_FALSE(mostra_guia_teste("kestrin"));
    EXPECT_FALSE(mostra_guia_teste("KESTRIN2"));
    EXPECT_FALSE(mostra_guia_teste(""));
}

// A job reports between two units of work: the guardian's ping is answered,
// the front end's loop runs and the progress shows, so a long job that makes
// progress is alive; when it ends the text goes.
TEST_F(SynchronizerTest, AJobsProgressAnswersThePingRunsTheLoopAndShowsHowFarItIs) {
    start();
    std::vector<std::string> shown;
    sync.set_progress_listener([&](const std::string& texto) { shown.push_back(texto); });
    int loop_runs = 0;
    pending_events = [&] { ++loop_runs; };
    jobs.during = [&] {
        for (int n = 1; n <= 2; ++n) {
            write_file(folder.path() / "test-ping.txt", "teste de sincronizador... \r\n");
            progress("Enviando vendas: " + std::to_string(n) + " de 2");
            EXPECT_FALSE(std::filesystem::exists(folder.path() / "test-ping.txt"));
            EXPECT_TRUE(std::filesystem::exists(folder.path() / "resp-ping.txt"));
            std::filesystem::remove(folder.path() / "resp-ping.txt");
            EXPECT_EQ(sync.progresso_atual(), "Enviando vendas: " + std::to_string(n) + " de 2");
        }
        jobs.during = nullptr;
    };
    EXPECT_TRUE(sync.btnEnviaClick());
    EXPECT_EQ(loop_runs, 2);
    EXPECT_EQ(shown, (std::vector<std::string>{"Enviando vendas: 1 de 2", "Enviando vendas: 2 de 2", ""}));
    EXPECT_EQ(sync.progresso_atual(), "");
    const auto pings = std::count_if(activity.entries().begin(), activity.entries().end(),
                                     [](const activity::ActivityEntry& e) { return e.Operacao == "Resp-Ping.txt"; });
    EXPECT_EQ(pings, 2);
}

// A resend request's day reaches the front end through the job's report while
// the job runs, so the front end shows the day being honoured.
TEST_F(SynchronizerTest, TheDayAJobReportsIsToldToTheFrontEnd) {
    start();
    std::optional<common::Date> day_while_running;
    jobs.during = [&] {
        progress.dia({2020, 11, 3});
        day_while_running = front_end.day;
        jobs.during = nullptr;
    };
    EXPECT_TRUE(sync.btnGetReenvioClick());
    EXPECT_EQ(day_while_running, (common::Date{2020, 11, 3}));
    EXPECT_EQ(front_end.day, (common::Date{2020, 11, 3}));
}

// What the loop delivers while a job runs (a tick, a click, the settings
// form, an activation) starts nothing inside it and switches no timer on; an
// activation is taken up when the job has ended.
TEST_F(SynchronizerTest, WhatArrivesWhileAJobRunsWaitsForItsEnd) {
    start();
    tick_at(1000);
    take_calls();
    bool form_shown = false;
    pending_events = [&] {
        EXPECT_TRUE(sync.timerGeralTimer());
        EXPECT_TRUE(sync.btnEnviaFechaClick());
        EXPECT_TRUE(sync.btnConfigClick([&] { form_shown = true; }));
        write_settings(folder.path(), {{"IDLOCAL", "9"}});
        sync.FormActivate();
        EXPECT_FALSE(timers.enabled);
        EXPECT_EQ(job_settings.idLocal, "1");  // the job keeps the settings it began with
    };
    jobs.during = [&] {
        jobs.during = nullptr;
        progress("Enviando vendas: 1 de 1");
    };
    schedule.uPostVenda = schedule.uGetPromo = schedule.uGetReenvio = 5000;
    EXPECT_TRUE(sync.btnEnviaClick());
    EXPECT_EQ(take_calls(), std::vector<std::string>{"PostVendas(Pendentes-1,)"});
    EXPECT_FALSE(form_shown);
    EXPECT_EQ(schedule.uPostVenda, 5000);
    EXPECT_TRUE(timers.enabled);
    EXPECT_EQ(job_settings.idLocal, "9");  // the activation, after the job
}

// The settings form keeps the scheduler's timer off but answers the ping, so
// a form left open is not taken for a dead program.
TEST_F(SynchronizerTest, WhileTheSettingsFormIsOpenOnlyThePingTimerRuns) {
    start();
    timers.switches.clear();
    bool ping_while_open = false;
    bool tick_while_open = true;
    EXPECT_TRUE(sync.btnConfigClick([&] {
        ping_while_open = timers.ping;
        tick_while_open = timers.enabled;
    }));
    EXPECT_TRUE(ping_while_open);
    EXPECT_FALSE(tick_while_open);
    EXPECT_TRUE(timers.enabled && timers.ping);
}

}  // namespace
}  // namespace quilmora::scheduler

// GuardianQuilmora with the real QuilmoraAPI posting against the Firebird
// test server and the test service (guardian_e2e_fixture.h), on Linux. One
// run keeps the guardian's real rhythm (10 s ticks, a minute's wait for the
// answer) and takes a couple of minutes; the others give the guardian a tick
// of a second and a shorter wait (QUILMORA_TEST_GUARDIAN_TICK_MS,
// QUILMORA_TEST_GUARDIAN_LIMIT_S), while QuilmoraAPI keeps its own timers.
// These runs stop and signal the synchronizer and click its settings form on
// an X desktop: they are Linux's alone.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/encoding.h"
#include "tests/guardian/e2e/guardian_e2e_fixture.h"
#include "tests/support/erp_rows.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/pid_namespace.h"
#include "tests/support/test_service.h"
#include "tests/support/x_session.h"

namespace quilmora {
namespace {

namespace fs = std::filesystem;
using testing_support::running_copies;

// The wait where QuilmoraAPI answers through its ping timer (20 s): longer,
// so that a live synchronizer answers in time.
constexpr int kIdleLimit = 30;
// The wait where QuilmoraAPI is in a job from its first tick (10 s after its
// start) on and answers between two documents: longer than that first tick.
constexpr int kBusyLimit = 20;

// The real synchronizer, with a receipt to post and its ping timer.
class GuardianWithQuilmoraApi : public GuardianEndToEnd {
protected:
    GuardianWithQuilmoraApi() {
        fs::copy_file(QUILMORA_API_PATH, synchronizer);
        const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
        testing_support::write_settings(
            folder,
            testing_support::store_settings(db, service.base_url(),
                                            {{"chkGetPromo", "NAO"}, {"DataUltFecha", common::short_date(yesterday)}}));
        testing_support::insert_receipt(db, testing_support::receipt_row(101, 1, {2020, 11, 3}));
    }

    // Starts the guardian and waits for its synchronizer; the first request
    // goes out at the guardian's first tick. The guardian's own timings
    // unless `environment` shortens them.
    pid_t start_and_wait_for_synchronizer(const std::map<std::string, std::string>& environment = {}) {
        start_guardian(environment);
        pid_t pid = -1;
        EXPECT_TRUE(when(std::chrono::seconds(10), [&] {
            const std::vector<pid_t> running = synchronizers();
            if (running.size() == 1) pid = running.front();
            return pid > 0;
        })) << "the guardian did not start QuilmoraAPI";
        return pid;
    }

    // Sends `sig` to the guardian the test started; false when it does not run.
    bool signal_guardian(int sig) const { return guardian != nullptr && guardian->signal(sig); }
    std::vector<pid_t> synchronizers() const { return running_copies(synchronizer); }

    testing_support::FirebirdTestDb db;
    testing_support::TestService service;
};

TEST_F(GuardianWithQuilmoraApi, ThePingGoesBackAndForthAndEncerrarEndsBoth) {
    const pid_t synchronizer_pid = start_and_wait_for_synchronizer(guardian_timings(kIdleLimit));
    ASSERT_GT(synchronizer_pid, 0);

    // The first request goes out a tick after the start and is answered by
    // the synchronizer's first job (10 s after its start) or its ping timer:
    // the request may be gone before it is seen.
    const auto request =
        when(std::chrono::seconds(30), [&] { return exists("test-ping.txt") || exists("resp-ping.txt"); });
    ASSERT_TRUE(request) << "no request at the guardian's first tick";
    const auto answer = when(std::chrono::seconds(45), [&] { return answered(); });
    ASSERT_TRUE(answer) << "QuilmoraAPI did not answer";
    const auto look = when(std::chrono::seconds(90), [&] { return !exists("resp-ping.txt"); });
    ASSERT_TRUE(look) << "the guardian did not take the answer";
    std::printf("request -> answer %.1f s, request -> answer taken %.1f s\n", seconds(*request, *answer),
                seconds(*request, *look));
    EXPECT_GE(seconds(*request, *look), kIdleLimit - 5.0) << "the answer is looked for the set wait after the request";
    EXPECT_LT(seconds(*request, *look), kIdleLimit + 15.0) << "the wait set for the test was not honoured";

    // Alive: nothing restarted.
    EXPECT_EQ(synchronizers(), std::vector<pid_t>{synchronizer_pid});
    EXPECT_TRUE(restart_notes(folder).empty());
    EXPECT_EQ(testing_support::movements_in(service.journal()), std::vector<std::string>{"1:101"})
        << "QuilmoraAPI works from the guardian's folder";

    // "Encerrar  sincronizador Quilmora", driven by the signal that takes the same way.
    ASSERT_TRUE(signal_guardian(SIGTERM));
    EXPECT_EQ(guardian->wait_for_exit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(synchronizers().empty());
}

// The one run on the guardian's real timings: the request at its first 10 s
// tick, the restart note a minute (and at most a tick and a few seconds)
// after it.
TEST_F(GuardianWithQuilmoraApi, AStoppedSynchronizerIsRestartedWithANote) {
    const pid_t stopped = start_and_wait_for_synchronizer();
    ASSERT_GT(stopped, 0);
    // Stopped before its first ping tick, it never answers.
    ASSERT_EQ(kill(stopped, SIGSTOP), 0);

    const auto request = when(std::chrono::seconds(30), [&] { return exists("test-ping.txt"); });
    ASSERT_TRUE(request) << "no request at the guardian's first tick";
    const auto note = when(std::chrono::seconds(85), [&] { return !restart_notes(folder).empty(); });
    ASSERT_TRUE(note) << "no restart within 85 s of the unanswered request";
    pid_t restarted = -1;
    const auto started = when(std::chrono::seconds(10), [&] {
        const std::vector<pid_t> running = synchronizers();
        if (running.size() == 1 && running.front() != stopped) restarted = running.front();
        return restarted > 0;
    });
    ASSERT_TRUE(started) << "no new QuilmoraAPI after the restart";
    // The new synchronizer answers the request left in the folder.
    const auto answer = when(std::chrono::seconds(45), [&] { return answered(); });
    EXPECT_TRUE(answer) << "the restarted QuilmoraAPI did not answer";
    std::printf("request -> restart note %.1f s, -> new QuilmoraAPI %.1f s, -> its answer %.1f s\n",
                seconds(*request, *note), seconds(*request, *started), answer ? seconds(*request, *answer) : -1.0);
    EXPECT_GE(seconds(*request, *note), 55.0) << "the answer is waited for a minute";

    const std::vector<fs::path> notes = restart_notes(folder);
    ASSERT_EQ(notes.size(), 1u);
    expect_note_of_its_name(notes.front());

    ASSERT_TRUE(signal_guardian(SIGTERM));
    EXPECT_EQ(guardian->wait_for_exit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(synchronizers().empty());
}

// A posting cycle of about a minute, three times as long as the guardian
// waits for an answer here: 400 receipts behind a service that takes 150 ms
// to answer each post. The synchronizer answers the ping between two
// documents, so it is not taken for dead: nothing is restarted, the first
// QuilmoraAPI still runs at the end, and every receipt is posted once.
TEST_F(GuardianWithQuilmoraApi, ABusyCycleLongerThanTheGuardiansPatienceIsNoDeadProgram) {
    for (long long nro = 1; nro <= 399; ++nro) {  // and receipt 101 of the fixture
        if (nro != 101) testing_support::insert_receipt(db, testing_support::receipt_row(nro, 1, {2020, 11, 3}));
    }
    testing_support::insert_receipt(db, testing_support::receipt_row(400, 1, {2020, 11, 3}));
    service.set_slow(std::chrono::milliseconds(150));
    const pid_t synchronizer_pid = start_and_wait_for_synchronizer(guardian_timings(kBusyLimit));
    ASSERT_GT(synchronizer_pid, 0);

    const auto posted = when(std::chrono::seconds(240), [&] {
        const auto waiting = db.select("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora <> 2");
        return waiting->integer("N") == 0;
    });
    ASSERT_TRUE(posted) << "the 400 receipts were not all posted";
    EXPECT_EQ(synchronizers(), std::vector<pid_t>{synchronizer_pid});
    EXPECT_TRUE(restart_notes(folder).empty());
    const std::vector<std::string> movements = testing_support::movements_in(service.journal());
    EXPECT_EQ(movements.size(), 400u);
    EXPECT_EQ(std::set<std::string>(movements.begin(), movements.end()).size(), 400u) << "a receipt posted twice";

    // The journal shows the ping answered while the cycle ran.
    const common::Date today = common::SystemClock().now().date;
    const fs::path journal = folder / "Quilmora" / "log" /
                             ("Ano" + std::to_string(today.year) + "_" + std::to_string(today.month)) /
                             ("Atividade_" + common::Formata_Data({today, {}}, "AAAAMMDD") + ".txt");
    std::istringstream lines(common::cp1252_to_utf8(testing_support::read_file(journal)));
    // The guardian's first request lands before the cycle begins, with the
    // ping timer off until the cycle ends; answers recorded after the cycle
    // opened and before its last sale came from the cycle itself: the first
    // request's, and that of a request made while the cycle ran.
    bool cycle_open = false;
    int sales = 0;
    int pings_in_cycle = 0;
    int pings_since_sale = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tAbriu post-vendas\t") != std::string::npos) {
            cycle_open = true;
        } else if (line.find("\tGravação venda: ") != std::string::npos) {
            pings_in_cycle += pings_since_sale;
            pings_since_sale = 0;
            ++sales;
        } else if (cycle_open && line.find("\tResp-Ping.txt\t") != std::string::npos) {
            ++pings_since_sale;
        }
    }
    EXPECT_GE(pings_in_cycle, 2) << "no request made while the cycle ran was answered";

    ASSERT_TRUE(signal_guardian(SIGTERM));
    EXPECT_EQ(guardian->wait_for_exit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(synchronizers().empty());
}

// A post that gets no answer is no progress: with the post time-out set
// longer than the guardian waits, the synchronizer stuck in it answers no
// ping and the guardian restarts it, as it restarts a stopped one. The
// guardian's first request is answered as the cycle begins, before its post;
// the second lands while the post hangs.
TEST_F(GuardianWithQuilmoraApi, AJobThatHangsIsRestartedByTheGuardian) {
    service.set_slow(std::chrono::seconds(290));
    std::map<std::string, std::string> environment = guardian_timings(kBusyLimit);
    environment.emplace("QUILMORA_TEST_POST_TIMEOUT", "300");
    const pid_t hung = start_and_wait_for_synchronizer(environment);
    ASSERT_GT(hung, 0);

    const auto note = when(std::chrono::seconds(4 * kBusyLimit + 30), [&] { return !restart_notes(folder).empty(); });
    ASSERT_TRUE(note) << "the hung QuilmoraAPI was not restarted";
    EXPECT_TRUE(when(std::chrono::seconds(10), [&] {
        const std::vector<pid_t> running = synchronizers();
        return running.size() == 1 && running.front() != hung;
    })) << "no new QuilmoraAPI after the restart";
    EXPECT_EQ(db.select("SELECT sinc_quilmora AS s FROM cupom_fiscal WHERE nro_cupom = 101")->integer("S"), 1)
        << "the receipt whose post got no answer is still waiting";

    ASSERT_TRUE(signal_guardian(SIGTERM));
    EXPECT_EQ(guardian->wait_for_exit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(synchronizers().empty());
}

// The settings form left open under the guardian for longer than it waits for
// an answer (two minutes at a store; here until the guardian has taken an
// answer to a request made with the form open), on a real desktop: the form
// keeps the scheduler off but answers the ping, so the person's edits are not
// ended with the program, and "Salvar" saves them.
TEST_F(GuardianWithQuilmoraApi, TheSettingsFormOpenForTwoMinutesIsNoDeadProgram) {
    const testing_support::XSession desktop;
    std::map<std::string, std::string> environment = guardian_timings(kIdleLimit);
    environment.emplace("QT_QPA_PLATFORM", "xcb");
    environment.emplace("DISPLAY", desktop.display());
    const pid_t synchronizer_pid = start_and_wait_for_synchronizer(environment);
    ASSERT_GT(synchronizer_pid, 0);

    // The icon's double click opens the main window, its settings button the form.
    ASSERT_TRUE(testing_support::shell_output(
        "W=$(xdotool search --sync --class QuilmoraAPI | head -n 1) && "
        "xdotool mousemove --window \"$W\" 11 13 click --repeat 2 --delay 80 1 && "
        "M=$(xdotool search --sync --onlyvisible --name 'API de comunica' | head -n 1) && "
        "xdotool mousemove --window \"$M\" 78 23 click 1 && "
        "xdotool search --sync --onlyvisible --name 'Configura'"))
        << "the settings form did not open";
    // Open until a request made with the form open has been answered and the
    // answer taken, and for longer than the guardian's wait.
    const auto opened = Clock::now();
    enum class Round { NoRequest, Requested, Answered, Taken } round = Round::NoRequest;
    while (round != Round::Taken || seconds(opened, Clock::now()) < kIdleLimit + 5) {
        ASSERT_TRUE(restart_notes(folder).empty()) << "restarted with the form open";
        ASSERT_LT(seconds(opened, Clock::now()), 3 * kIdleLimit + 30) << "no whole ping round with the form open";
        if (round == Round::NoRequest && exists("test-ping.txt")) round = Round::Requested;
        if (round == Round::Requested && answered()) round = Round::Answered;
        if (round == Round::Answered && !exists("resp-ping.txt")) round = Round::Taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(synchronizers(), std::vector<pid_t>{synchronizer_pid});

    // An edit and "Salvar": the file holds it.
    ASSERT_TRUE(testing_support::shell_output(
        "F=$(xdotool search --onlyvisible --name 'Configura' | head -n 1) && "
        "xdotool mousemove --window \"$F\" 228 142 click --repeat 3 1 type 77 && "
        "xdotool mousemove --window \"$F\" 71 31 click 1"));
    EXPECT_TRUE(when(std::chrono::seconds(10), [&] {
        return testing_support::read_file(folder / "configAPI.ini").find("IDLOCAL=77\r\n") != std::string::npos;
    })) << "the edit was not saved";
    const common::Date today = common::SystemClock().now().date;
    const std::string journal = testing_support::read_file(
        folder / "Quilmora" / "log" / ("Ano" + std::to_string(today.year) + "_" + std::to_string(today.month)) /
        ("Atividade_" + common::Formata_Data({today, {}}, "AAAAMMDD") + ".txt"));
    EXPECT_NE(journal.find("\tResp-Ping.txt\t"), std::string::npos) << "the ping was not answered";
    EXPECT_EQ(synchronizers(), std::vector<pid_t>{synchronizer_pid});
    EXPECT_TRUE(restart_notes(folder).empty());

    ASSERT_TRUE(signal_guardian(SIGTERM));
    EXPECT_EQ(guardian->wait_for_exit(std::chrono::seconds(10)), 0);
    EXPECT_TRUE(synchronizers().empty());
}

}  // namespace
}  // namespace quilmora

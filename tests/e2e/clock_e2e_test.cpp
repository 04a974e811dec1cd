// quilmora-sync under a wrong or moving clock: a computer whose clock is a
// day fast, told by the service's answers, and a program that runs across the
// turn of a month, under a faked clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/clock.h"
#include "common/encoding.h"
#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora::testing_support {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The service's answers tell its clock: this computer a day fast, or its
// time zone set wrong with its wall clock right (so its UTC hours off the
// service's). A day is closed once it is over by both clocks, whether or not
// a receipt was posted first (the program then asks the service for its
// time); the receipts are posted whatever the clocks say (their days come
// from the ERP); the status tells how far apart the clocks are and exits 3
// while they disagree.
TEST_F(SyncEndToEnd, AClosingWaitsForItsDayToBeOverByBothClocks) {
    struct Case {
        const char* name;
        long long computer_ahead;  // of the service's clock, in seconds
        bool posts_first;          // a receipt waits, so the closing walk follows a post
        std::vector<int> closed;   // the days closed, as days before today
        const char* said;          // the clock's line (by how much is for the unit tests: seconds pass here)
    };
    const std::vector<Case> cases = {
        {"a day fast, after a post", 86400, true, {2}, "adiantado "},
        {"a day fast, nothing posted first", 86400, false, {2}, "adiantado "},
        {"a wrong time zone", -3 * 3600, false, {2, 1}, "atrasado "},
    };
    const common::Date today = common::SystemClock().now().date;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM cupom_fiscal");
        write_settings({{"DataUltFecha", common::short_date(today.add_days(-3))}});
        for (int back = 2; back >= 1; --back) {
            ReceiptRow row = receipt_row(10 + back, 1, today.add_days(-back));
            row.sinc_quilmora = 2;  // posted already: only the closings remain
            insert_receipt(db, row);
        }
        if (c.posts_first) receipt(1);
        AnswerRule clock_apart;
        clock_apart.headers = {{"Date", http_date(common::SystemClock().utc_seconds() - c.computer_ahead)}};
        service.set_rules({clock_apart});
        const std::size_t before = service.journal().size();

        const SyncRun run = run_sync(folder.path());
        EXPECT_EQ(run.exit_status, 0);
        const std::vector<JournalRecord> journal = service.journal();
        const std::vector<JournalRecord> this_run(journal.begin() + static_cast<long>(before), journal.end());
        std::vector<std::string> expected;
        for (int back : c.closed) {
            expected.push_back(common::Formata_Data({today.add_days(-back), {}}, "AAAA-MM-DD") + "/1");
        }
        EXPECT_EQ(closings_in(this_run), expected);
        const common::Date last = today.add_days(-c.closed.back());
        EXPECT_THAT(read_file(folder.path() / "configAPI.ini"),
                    HasSubstr("DataUltFecha=" + common::short_date(last) + "\r\n"));
        EXPECT_THAT(entries(run), Contains(HasSubstr(std::string("Relógio deste computador ") + c.said)));
        EXPECT_EQ(movements_in(this_run), c.posts_first ? std::vector<std::string>{"1:1"} : std::vector<std::string>{});

        const SyncRun status = run_sync(folder.path(), {"--status"});
        EXPECT_EQ(status.exit_status, 3) << "the clocks disagree";
        EXPECT_THAT(status.lines, Contains(HasSubstr(std::string("ATENÇÃO: relógio do computador errado"))));
    }
}

#ifndef _WIN32
// Started on the last evening of a year, under a faked clock: what the
// program writes after midnight goes into the new month's log folder. Linux
// only: libfaketime is preloaded into a Linux program, and a Windows program
// under Wine takes its time from Wine, which takes it from the machine's own
// clock.
TEST_F(SyncEndToEnd, AfterMidnightIntoJanuaryTheFilesGoIntoJanuarysFolder) {
    write_settings({{"chkGetPromo", "SIM"}, {"DataUltFecha", "30/12/2026"}});
    const std::filesystem::path output = folder.path() / "saida.txt";
    {
        // The first tick comes ten seconds after the start, in the new year.
        setenv("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1", 1);
        setenv("FAKETIME", "@2026-12-31 23:59:56", 1);
        // A build with AddressSanitizer refuses to start behind a preloaded
        // library unless told that this one is meant.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asan_before = asan ? asan : "";
        setenv("ASAN_OPTIONS", (asan_before.empty() ? "" : asan_before + ":").append("verify_asan_link_order=0").c_str(),
               1);
        SyncProcess sync(folder.path(), {}, output);
        unsetenv("LD_PRELOAD");
        unsetenv("FAKETIME");
        if (asan) {
            setenv("ASAN_OPTIONS", asan_before.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (read_file(output).find("Leitura de reenvio-fecha") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        sync.kill_now();
    }
    const std::filesystem::path log = folder.path() / "Quilmora" / "log";
    const std::string january = common::cp1252_to_utf8(read_file(log / "Ano2027_1" / "Atividade_20270101.txt"));
    EXPECT_THAT(january, HasSubstr("01/01/2027\t"));
    EXPECT_THAT(january, HasSubstr("\tAbriu post-vendas\t"));
    EXPECT_THAT(january, HasSubstr("\tLeitura de reenvio-fecha\tOk"));
    EXPECT_TRUE(std::filesystem::exists(log / "Ano2027_1" / "ult_get_promo.txt"));
    // December's folder was made at the start and holds none of it.
    EXPECT_TRUE(std::filesystem::is_directory(log / "Ano2026_12"));
    EXPECT_FALSE(std::filesystem::exists(log / "Ano2026_12" / "Atividade_20270101.txt"));
    EXPECT_FALSE(std::filesystem::exists(log / "Ano2026_12" / "ult_get_promo.txt"));
}
#endif

}  // namespace
}  // namespace quilmora::testing_support

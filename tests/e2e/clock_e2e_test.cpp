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
using testing::IsEmpty;

// The service's answers put its clock a day behind this computer's, as if the
// computer's clock were a day fast: the receipts are posted (their days come
// from the ERP), no closing goes out and the last closing date stays, and the
// status says why.
TEST_F(SyncEndToEnd, AComputerADayFastPostsItsSalesButNoClosing) {
    const common::Date today = common::SystemClock().now().date;
    const std::string last_closing = common::short_date(today.add_days(-3));
    write_settings({{"DataUltFecha", last_closing}});
    for (int back = 2; back >= 1; --back) insert_receipt(db, receipt_row(10 + back, 1, today.add_days(-back)));
    receipt(1);
    AnswerRule a_day_behind;
    a_day_behind.headers = {{"Date", http_date(common::SystemClock().utc_seconds() - 86400)}};
    service.set_rules({a_day_behind});

    const SyncRun run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(numeros_posted(), testing::UnorderedElementsAre("1", "11", "12"));
    EXPECT_THAT(closings_in(service.journal()), IsEmpty());
    EXPECT_THAT(read_file(folder.path() / "configAPI.ini"), HasSubstr("DataUltFecha=" + last_closing + "\r\n"));
    EXPECT_THAT(entries(run), Contains("Relógio do computador errado\tRelógio deste computador adiantado 1 dia 0 h "
                                       "00 min em relação ao serviço; fechamentos suspensos"));

    const SyncRun status = run_sync(folder.path(), {"--status"});
    EXPECT_THAT(status.lines, Contains(HasSubstr("ATENÇÃO: relógio do computador errado")));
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

// The activity journal of quilmora-sync run as a process: what it printed is
// what the journal keeps, whole, and a journal it cannot write does not stop
// the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include "common/clock.h"
#include "common/encoding.h"
#include "synchronizer/activity/activity_journal.h"
#include "tests/e2e/sync_e2e_fixture.h"
#include "tests/support/host_path.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;
using testing_support::SyncRun;

// The raw lines of every journal file of `folder`, oldest day first, each
// still with its line end.
std::vector<std::string> journal_lines(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        if (activity::journal_file_day(f.path().filename().string())) files.push_back(f.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> lines;
    for (const auto& f : files) {
        std::istringstream in(testing_support::read_file(f));
        for (std::string line; std::getline(in, line, '\n');) lines.push_back(line + "\n");
    }
    return lines;
}

TEST_F(SyncEndToEnd, TheJournalHoldsEveryPrintedEntryInOrderWithItsTextsWhole) {
    // A first run finds the database gone, and its error is longer than the
    // list keeps; a second one posts a sale and a cancellation, whose
    // operations are longer than the list keeps.
    const std::string moved = testing_support::host_path(folder.path()).value() + "/erp-movido.fdb";
    write_settings({{"PATH ARDEVA", "127.0.0.1:" + moved}});
    const SyncRun failed = run_sync(folder.path());
    EXPECT_EQ(failed.exit_status, 1);
    write_settings({});
    receipt(1);
    insert_cancellation(db, testing_support::cancellation_row(2, 1, kDay));
    const SyncRun posted = run_sync(folder.path());
    EXPECT_EQ(posted.exit_status, 0);

    std::vector<std::string> printed = failed.lines;
    printed.insert(printed.end(), posted.lines.begin(), posted.lines.end());
    const std::vector<std::string> lines = journal_lines(log_folder());
    ASSERT_EQ(lines.size(), printed.size());
    std::vector<std::string> whole;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].size() >= 2 && lines[i].compare(lines[i].size() - 2, 2, "\r\n") == 0) << lines[i];
        const auto entry = activity::parse_journal_line(lines[i].substr(0, lines[i].size() - 2));
        ASSERT_TRUE(entry) << lines[i];
        const auto shown = columns(printed[i]);
        ASSERT_EQ(shown.size(), 4u) << printed[i];
        EXPECT_EQ(shown[0], common::short_date(entry->when.date));
        EXPECT_EQ(shown[1], common::Formata_Data(entry->when, "HH:MM:SS"));
        // The console shows the list's entry, cut; the journal keeps it whole.
        EXPECT_EQ(shown[2], common::utf8_left(entry->operation, 40));
        EXPECT_EQ(shown[3], common::utf8_left(entry->message, 100));
        whole.push_back(entry->operation + " | " + entry->message);
    }
    ASSERT_EQ(whole.size(), 10u);
    EXPECT_EQ(whole[0], "Abriu post-vendas | ");
    EXPECT_THAT(whole[1], testing::StartsWith("Erro na operação | "));
    EXPECT_THAT(whole[1], HasSubstr("\"" + moved + "\" -Error while trying to open file"));
    EXPECT_GT(common::utf8_length(whole[1]), std::string("Erro na operação | ").size() + 100);
    // The failed posting does not keep the resend requests from being read.
    EXPECT_EQ(whole[2], "Leitura de reenvio-venda | Ok");
    EXPECT_EQ(whole[3], "Leitura de reenvio-fecha | Ok");
    EXPECT_THAT(std::vector<std::string>(whole.begin() + 4, whole.end()),
                ElementsAre("Abriu post-vendas | ", "Gravação venda: 1 - 1 - 03/11/2020 | 200: Ok",
                            "Venda cancelada p.1 (+): 1 - 2 - 03/11/2020 | 200: Ok",
                            "Venda cancelada p.2 (-): 1 - 2 - 03/11/2020 | 200: Ok",
                            "Leitura de reenvio-venda | Ok", "Leitura de reenvio-fecha | Ok"));
    // Windows-1252 on disk.
    EXPECT_THAT(lines[5], HasSubstr("\tGrava\xE7\xE3o venda: 1 - 1 - 03/11/2020\t200: Ok\r\n"));
}

TEST_F(SyncEndToEnd, AJournalThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
    receipt(1);
    receipt(2);
    // Something else stands where today's (and, should the run cross
    // midnight, tomorrow's) journal file would go: a read-only folder is no
    // obstacle to root.
    const common::Date today = common::SystemClock().now().date;
    std::filesystem::create_directories(log_folder());
    for (const common::Date& day : {today, today.add_days(1)}) {
        std::filesystem::create_directory(log_folder() / activity::journal_file_name(day));
    }

    const SyncRun run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(testing_support::receipt_state(db, 1), 2);
    EXPECT_EQ(testing_support::receipt_state(db, 2), 2);
    const std::vector<std::string> printed = entries(run);
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const std::string& e) { return e.rfind("Erro ao gravar atividade\t", 0) == 0; }),
              1);
    EXPECT_THAT(printed, Contains(HasSubstr("\tNão foi possível gravar " + log_folder().string())));
    EXPECT_THAT(printed, Contains("Gravação venda: 1 - 2 - 03/11/2020\t200: Ok"));
}

}  // namespace
}  // namespace quilmora

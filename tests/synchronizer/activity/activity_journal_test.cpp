/*
 * Checks that entries added to an ActivityList reach the journal's files as lines that read back.
 * The fixture ties the list, the journal and the log folder to one manual clock and collects the
 * operations told to the listener in `shown`, so a test can compare files, list and listener after
 * the same calls. The tests move the clock over midnight and the year's end, put a folder in the
 * journal file's place, and give the name and line parsers input they must refuse.
 */
#include "synchronizer/activity/activity_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/encoding.h"
#include "synchronizer/activity/activity_list.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"

namespace quilmora::activity {
namespace {

using testing::ElementsAre;
using testing_support::at;
using testing_support::ManualClock;
using testing_support::read_file;
using testing_support::TempFolder;

// Member order counts: log_folder is built from folder and clock, list from clock, and journal
// from log_folder, so each stands after what it uses. The list is then given the journal's
// address, which holds as long as the fixture.
class ActivityJournalTest : public ::testing::Test {
protected:
    ActivityJournalTest() {
        list.open();
        list.set_journal(&journal);
        list.set_listener([this](const ActivityEntry& e) { shown.push_back(e.Operacao); });
    }

    // The two parts are joined as text with nothing between them, so of_month has to supply the
    // closing separator.
    std::filesystem::path file_of(const common::Date& day) const {
        return std::filesystem::u8path(log_folder.of_month(day) + journal_file_name(day));
    }
    // Splits at LF alone and leaves the CR on each line, so parse_journal_line gets it as it
    // stands in the file.
    std::vector<std::string> lines_of(const common::Date& day) const {
        std::vector<std::string> lines;
        std::istringstream in(read_file(file_of(day)));
        for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
        return lines;
    }

    TempFolder folder;
    // Two seconds before midnight: advancing by 3 gives 00:00:01 on 15 April.
    ManualClock clock{at(2023, 4, 14, 23, 59, 58)};
    LogFolder log_folder{folder.with_separator(), clock};
    ActivityList list{clock};
    ActivityJournal journal{log_folder};
    std::vector<std::string> shown;
};

TEST_F(ActivityJournalTest, EveryEntryGoesWholeToTheFileOfItsDayInWindows1252WithCrLf) {
    const std::string operation = "Erro Venda cancelada p.1 (+): 1 - 2935 - 10/06/2020";  // 51 characters
    // 17 + 120 + 2 = 139 characters, over the list's 100. The check mark has no place in
    // Windows-1252 and is expected as "?" in the file, while the accented letters become single
    // bytes.
    const std::string message = "Não foi possível " + std::string(120, 'x') + " ✓";
    list.addList(operation, message);
    list.addList("Abriu post-vendas", "");
    clock.advance(3);  // past midnight
    list.addList("Gravação venda: 1 - 7 - 15/04/2023", "200: Ok");

    // The file holds both texts uncut, and an empty message still has its tab before the CR LF.
    // The third entry must not be here, as the clock had passed midnight when it was added.
    EXPECT_EQ(read_file(file_of({2023, 4, 14})),
              "14/04/2023\t23:59:58\tErro Venda cancelada p.1 (+): 1 - 2935 - 10/06/2020\tN\xE3o foi poss\xEDvel " +
                  std::string(120, 'x') + " ?\r\n14/04/2023\t23:59:58\tAbriu post-vendas\t\r\n");
    EXPECT_EQ(read_file(file_of({2023, 4, 15})),
              "15/04/2023\t00:00:01\tGrava\xE7\xE3o venda: 1 - 7 - 15/04/2023\t200: Ok\r\n");
    // The list keeps its own rules.
    EXPECT_EQ(list.entries()[0].Operacao, operation.substr(0, 40));
    EXPECT_EQ(common::utf8_length(list.entries()[0].Mensagem), 100u);
    EXPECT_THAT(shown, ElementsAre(operation.substr(0, 40), "Abriu post-vendas", "Gravação venda: 1 - 7 - 15/04/2023"));
}

TEST_F(ActivityJournalTest, TabsAndLineBreaksInsideTheTextsBecomeBlanksAndEveryLineReadsBack) {
    struct Case {
        std::string operation;
        std::string message;
        std::string operation_written;
        std::string message_written;
    };
    // A CR LF pair becomes one blank, not two, and so does a CR or LF on its own. The last case
    // shows that texts made up of breaks are not trimmed to nothing.
    const std::vector<Case> cases{
        {"Erro na operação", "a\tb", "Erro na operação", "a b"},
        {"Erro na operação", "linha 1\r\nlinha 2\r\n-linha 3", "Erro na operação", "linha 1 linha 2 -linha 3"},
        {"op\tcom\ttabs", "so LF\nso CR\rfim", "op com tabs", "so LF so CR fim"},
        {"op\r\n", "\t", "op ", " "},
    };
    for (const Case& c : cases) list.addList(c.operation, c.message);

    const auto lines = lines_of({2023, 4, 14});
    // A break left inside a text would show here as an extra line.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto entry = parse_journal_line(lines[i]);
        // Ends the test on a line that does not parse, since the checks below read through
        // `entry`.
        ASSERT_TRUE(entry) << lines[i];
        EXPECT_EQ(entry->operation, cases[i].operation_written);
        EXPECT_EQ(entry->message, cases[i].message_written);
        EXPECT_EQ(entry->when.date, (common::Date{2023, 4, 14}));
        EXPECT_EQ(entry->when.time, (common::TimeOfDay{23, 59, 58}));
    }
}

// The report of a failure is itself an entry of the list, shown right after the entry that could
// not be written. Further failures stay silent until a write succeeds.
TEST_F(ActivityJournalTest, AFileThatCannotBeWrittenIsSaidOnceAndTheListGoesOn) {
    // Something else stands where the journal file should be.
    std::filesystem::create_directory(file_of({2023, 4, 14}));
    const std::string said = "Erro ao gravar atividade";
    list.addList("primeira", "");
    list.addList("segunda", "");
    list.addList("terceira", "");
    EXPECT_THAT(shown, ElementsAre("primeira", said, "segunda", "terceira"));
    // The list keeps the message cut to its length; the temporary folder's
    // path is longer on some systems than on others.
    const std::string message = "Não foi possível gravar " + file_of({2023, 4, 14}).u8string();
    // The expected text is cut by the same limit, so the check holds for a short path and a long
    // one.
    EXPECT_EQ(list.entries()[1].Mensagem, common::utf8_left(message, ActivityList::kMessageLength));

    // Once the file can be written again, the next failure is said again.
    std::filesystem::remove(file_of({2023, 4, 14}));
    // This write succeeds and creates the file, which ends the silence; the file then has to go to
    // make room for the folder again.
    list.addList("quarta", "");
    std::filesystem::remove(file_of({2023, 4, 14}));
    std::filesystem::create_directory(file_of({2023, 4, 14}));
    list.addList("quinta", "");
    list.addList("sexta", "");
    // The second report follows "quinta", the first failure after the good write; "sexta" fails
    // without one.
    EXPECT_THAT(shown, ElementsAre("primeira", said, "segunda", "terceira", "quarta", "quinta", said, "sexta"));
}

TEST_F(ActivityJournalTest, AnEntryGoesIntoTheFolderOfItsOwnMonth) {
    clock.set(at(2026, 12, 31, 23, 59, 59));
    list.addList("dezembro", "");
    clock.advance(2);
    list.addList("janeiro", "");
    // The path is spelled out instead of taken from file_of, so the naming itself is checked: the
    // folder's month has no leading zero (Ano2027_1), the file's date has (20270101).
    const std::filesystem::path log = folder.path() / "Quilmora" / "log";
    EXPECT_EQ(read_file(log / "Ano2026_12" / "Atividade_20261231.txt"), "31/12/2026\t23:59:59\tdezembro\t\r\n");
    EXPECT_EQ(read_file(log / "Ano2027_1" / "Atividade_20270101.txt"), "01/01/2027\t00:00:01\tjaneiro\t\r\n");
}

TEST(ActivityJournalFiles, OnlyTheJournalsNamesAndLinesAreTakenForIt) {
    EXPECT_EQ(journal_file_name({2023, 4, 5}), "Atividade_20230405.txt");
    EXPECT_EQ(journal_file_day("Atividade_20230405.txt"), (common::Date{2023, 4, 5}));
    // In turn: a day that does not exist, a digit too few, a small first letter, something after
    // the ending, another kind of file, and a letter O in place of a zero.
    for (const char* other : {"Atividade_20230230.txt", "Atividade_2023045.txt", "atividade_20230405.txt",
                              "Atividade_20230405.txt.bak", "Vda2935_1.txt", "Atividade_2023O405.txt"}) {
        EXPECT_FALSE(journal_file_day(other)) << other;
    }
    // The closing CR is dropped, while the tabs inside the message stay.
    const auto entry = parse_journal_line("05/04/2023\t08:00:01\tFechamento: 04/04/2023 / Cx: 1\t200: ok\tcom\ttab\r");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->message, "200: ok\tcom\ttab");  // a hand-edited line keeps what follows the third tab
    // Refused in turn: an empty line, one with no third tab, a day and an hour of one digit, hour
    // 24, and 31 February.
    for (const char* other :
         {"", "05/04/2023\t08:00:01\tsem mensagem", "5/4/2023\t08:00:01\top\tm", "05/04/2023\t8:00:01\top\tm",
          "05/04/2023\t24:00:00\top\tm", "31/02/2023\t08:00:00\top\tm"}) {
        EXPECT_FALSE(parse_journal_line(other)) << other;
    }
}

}  // namespace
}  // namespace quilmora::activity

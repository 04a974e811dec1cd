/*
 * Checks date formatting, date part extraction, calendar arithmetic and the short day/month/year
 * text form. Formatting and part extraction share one fixed moment, so no result depends on the
 * computer's clock. Each pattern runs through both pattern sets, which need not agree.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace quilmora::common {
namespace {

// Day, month, two-digit year, hour, minute and second all differ here, so a swapped field changes
// the text.
const DateTime kSample{{2021, 3, 5}, {14, 7, 9}};

// One pattern with the text expected from the default set and from DatePatterns::Guardian; AAAA
// and DD-MM-AAAA are the rows where the two differ.
struct PatternCase {
    const char* pattern;
    const char* synchronizer;
    const char* guardian;
};

// MM means minutes beside HH or SS and the month elsewhere: MM:SS gives 07:09, MMDD gives 0305.
TEST(FormataData, PatternTable) {
    const PatternCase cases[] = {
        {"HHMMSS", "140709", "140709"},
        {"HH:MM:SS", "14:07:09", "14:07:09"},
        {"HH:MM", "14:07", "14:07"},
        {"HHMM", "1407", "1407"},
        {"MM:SS", "07:09", "07:09"},
        {"AAAAMMDD", "20210305", "20210305"},
        {"DDMMAAAA", "05032021", "05032021"},
        {"DDMM", "0503", "0503"},
        {"AAMM", "2103", "2103"},
        {"AAAAMM", "202103", "202103"},
        {"MMDD", "0305", "0305"},
        {"DDMMAA", "050321", "050321"},
        {"MMAAAA", "032021", "032021"},
        {"DD/MM/AAAA", "05/03/2021", "05/03/2021"},
        {"DD/MM/AA", "05/03/21", "05/03/21"},
        {"MM/DD/AAAA", "03/05/2021", "03/05/2021"},
        {"AAAA-MM-DD", "2021-03-05", "2021-03-05"},
        {"AAAA-DD-MM", "2021-05-03", "2021-05-03"},
        {"aaaa-mm-dd", "2021-03-05", "2021-03-05"},
        {"AAAA", "", "2021"},
        {"DD-MM-AAAA", "", "05-03-2021"},
        {"YYYY", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Formata_Data(kSample, c.pattern), c.synchronizer) << c.pattern;
        EXPECT_EQ(Formata_Data(kSample, c.pattern, DatePatterns::Guardian), c.guardian) << c.pattern;
    }
}

TEST(FormataData, DateWithoutTimeGivesMidnight) {
    EXPECT_EQ(Formata_Data(DateTime{{2020, 11, 3}, {}}, "HH:MM:SS"), "00:00:00");
}

TEST(NumeroMes, ModeWordsInAnyCase) {
    EXPECT_EQ(NumeroMes(kSample, "MES"), 3);
    EXPECT_EQ(NumeroMes(kSample, "mes"), 3);
    EXPECT_EQ(NumeroMes(kSample, "ano"), 2021);
    EXPECT_EQ(NumeroMes(kSample, "Dia"), 5);
    EXPECT_EQ(NumeroMes(kSample, ""), 5);
}

TEST(Date, ArithmeticAcrossMonthsYearsAndLeapDays) {
    // The outer parentheses are needed because the macro would split its arguments at commas
    // inside braces.
    EXPECT_EQ((Date{2020, 2, 28}.add_days(1)), (Date{2020, 2, 29}));
    EXPECT_EQ((Date{2021, 2, 28}.add_days(1)), (Date{2021, 3, 1}));
    EXPECT_EQ((Date{2020, 12, 31}.add_days(1)), (Date{2021, 1, 1}));
    EXPECT_EQ((Date{2021, 1, 1}.add_days(-1)), (Date{2020, 12, 31}));
    EXPECT_EQ((Date{2021, 3, 1}.serial() - Date{2021, 2, 1}.serial()), 28);
    EXPECT_LT((Date{2020, 12, 31}), (Date{2021, 1, 1}));
}

TEST(Date, ShortDateForm) {
    EXPECT_EQ(short_date({2020, 6, 10}), "10/06/2020");
    EXPECT_EQ(parse_short_date("03/11/2020"), (Date{2020, 11, 3}));
    // 2021 is no leap year, so a well-formed text naming an impossible day yields no date.
    EXPECT_FALSE(parse_short_date("29/02/2021"));
}

}  // namespace
}  // namespace quilmora::common

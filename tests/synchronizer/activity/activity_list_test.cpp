/*
 * Exercises an activity list driven by a manual clock, so the date and time of an entry are fixed
 * by the test. The fixture builds the clock first because the list is constructed from it. Texts
 * go in through addList and are read back through entries() or the listener, and a test has to
 * call open() before it can expect an entry to be kept.
 */
#include "synchronizer/activity/activity_list.h"

#include <gtest/gtest.h>

#include "tests/support/manual_clock.h"

namespace quilmora::activity {
namespace {

using testing_support::at;
using testing_support::ManualClock;

class ActivityListTest : public ::testing::Test {
protected:
    ManualClock clock{at(2023, 4, 14, 9, 5, 7)};
    ActivityList list{clock};
};

TEST_F(ActivityListTest, EntriesAreDroppedUntilTheListIsOpened) {
    list.addList("antes", "");
    list.open();
    // Opening again neither adds an entry nor brings back the one dropped before.
    list.open();
    list.addList("depois", "");
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries()[0].Operacao, "depois");
}

TEST_F(ActivityListTest, TheEntryAfter101EmptiesTheList) {
    list.open();
    for (int i = 0; i < 101; ++i) list.addList("op " + std::to_string(i), "");
    EXPECT_EQ(list.entries().size(), 101u);
    // Entries 0 to 100 fit; the next one clears them and stands alone.
    list.addList("nova", "m");
    ASSERT_EQ(list.entries().size(), 1u);
    EXPECT_EQ(list.entries()[0].Operacao, "nova");
}

TEST_F(ActivityListTest, TextsAreSubstitutedThenCutOnCharacters) {
    list.open();
    // 45 characters are cut to 40, the 38 letters plus "çã"; bytes would split the accents.
    const std::string op45 = std::string(38, 'a') + "ção" + "1234";
    const std::string msg150 = std::string(99, 'b') + "✓" + std::string(50, 'c');
    list.addList(op45, msg150);
    const ActivityEntry& e = list.entries().back();
    EXPECT_EQ(e.Operacao, std::string(38, 'a') + "çã");
    EXPECT_EQ(e.Mensagem, std::string(99, 'b') + "?");
    list.addList("Gravação ✓", "");
    EXPECT_EQ(list.entries().back().Operacao, "Gravação ?");
    EXPECT_EQ(list.entries().back().Mensagem, "");
}

TEST_F(ActivityListTest, EntriesCarryTheClockAndKeepTheirOrder) {
    list.open();
    std::vector<std::string> seen;
    list.set_listener([&](const ActivityEntry& e) { seen.push_back(e.Operacao); });
    list.addList("primeira", "");
    list.addList("segunda", "");
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].Operacao, "primeira");
    EXPECT_EQ(list.entries()[1].Data, (common::Date{2023, 4, 14}));
    EXPECT_EQ(list.entries()[0].Hora, list.entries()[1].Hora);
    EXPECT_EQ(seen, (std::vector<std::string>{"primeira", "segunda"}));
}

}  // namespace
}  // namespace quilmora::activity

/*
 * Checks helpers that read the time of day, complete folder paths, locate the running program,
 * name the computer and run a caller's hook. The time test uses a manual clock, while the folder
 * and name tests query the real machine.
 */
#include "common/machine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/manual_clock.h"

namespace quilmora::common {
namespace {

using testing_support::at;
using testing_support::ManualClock;

TEST(Seconds, TimeOfDayInWholeSeconds) {
    ManualClock clock(at(2021, 3, 5, 23, 59, 59));
    EXPECT_EQ(Seconds(clock), 86399);
    clock.advance(1);
    // The count restarts at midnight: 86399 is the day's last second, and one second later it is
    // 0.
    EXPECT_EQ(Seconds(clock), 0);
    clock.set(at(2021, 3, 5, 14, 7, 9));
    EXPECT_EQ(Seconds(clock), 14 * 3600 + 7 * 60 + 9);
}

TEST(AjustaContraBarra, AppendsTheSeparatorOnce) {
    EXPECT_EQ(AjustaContraBarra("C:\\Sinc", '\\'), "C:\\Sinc\\");
    EXPECT_EQ(AjustaContraBarra("C:\\Sinc\\", '\\'), "C:\\Sinc\\");
    EXPECT_EQ(AjustaContraBarra("", '\\'), "\\");
    EXPECT_EQ(AjustaContraBarra("/opt/sinc", '/'), "/opt/sinc/");
    EXPECT_EQ(AjustaContraBarra("sinc"), std::string("sinc") + platform::kPathSeparator) << "the system's by default";
}

TEST(PathDoExecutavel, IsTheFolderOfThisTestProgram) {
    const std::string folder = Path_Do_Executavel();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), platform::kPathSeparator);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::u8path(folder)));
    // Tied to the test executable's name: building it under a name other than common_tests makes
    // this check fail.
    const std::string program = folder + "common_tests" + platform::kExecutableSuffix;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(program)));
}

TEST(NomeDoPc, AtMostFifteenCharacters) {
    const std::string name = Nome_do_pc();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
}

TEST(ClearMemoryPc, RunsTheCallersEventHookOnce) {
    int calls = 0;
    Clear_memory_pc([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // A null hook is accepted, so callers without events to process can pass nothing.
    Clear_memory_pc(nullptr);
}

}  // namespace
}  // namespace quilmora::common

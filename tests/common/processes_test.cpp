#include "common/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/encoding.h"
#include "common/platform/platform.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace quilmora::common {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::read_file;
using testing_support::TempFolder;

// The executable file name of the program `stem` (".exe" on Windows).
std::string program_name(const std::string& stem) { return stem + platform::kExecutableSuffix; }

// A program name no other process on the machine carries, so that tests
// running side by side never count or end each other's copies.
std::string unique_name(const std::string& stem) {
    std::random_device rd;
    return program_name(stem + std::to_string(rd() % 100000000u));
}

bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Copies of the test program under chosen names and folders, started through
// the platform layer; whatever is still running at the end is ended.
class Copies {
public:
    ~Copies() {
        platform::end_processes([&](std::string_view exe) {
            for (const fs::path& p : paths_)
                if (exe == p.u8string()) return true;
            return false;
        });
    }

    // The copy `name` (UTF-8) in `folder`; a second start of it runs the same
    // file again.
    fs::path copy(const fs::path& folder, const std::string& name) {
        const fs::path target = folder / fs::u8path(name);
        if (fs::exists(target)) return target;
        fs::create_directories(folder);
        fs::copy_file(QUILMORA_SLEEPER_PATH, target);
        paths_.push_back(target);
        return target;
    }

    fs::path start(const fs::path& folder, const std::string& name) {
        const fs::path path = copy(folder, name);
        EXPECT_TRUE(platform::start_program_minimized(path.u8string())) << path;
        return path;
    }

private:
    std::vector<fs::path> paths_;
};

TEST(Processes, CountsAndEndsEveryCopyOfANameWhateverItsFolder) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const std::string other = unique_name("OutroTeste");
    copies.start(tmp.path() / "loja", name);
    copies.start(tmp.path() / "loja", name);
    copies.start(tmp.path() / "outra pasta", name);
    copies.start(tmp.path() / "loja", other);

    EXPECT_EQ(ContaProcessos(name), 3);
    EXPECT_EQ(ContaProcessos(other), 1);
    EXPECT_EQ(ContaProcessos(name.substr(0, name.size() - 1)), 0) << "a name is matched whole";

    EXPECT_TRUE(EncerraProcesso(name));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 0; }));
    EXPECT_EQ(ContaProcessos(other), 1) << "another program keeps running";
    EXPECT_FALSE(EncerraProcesso(name)) << "nothing left to end";
}

TEST(Processes, NamesMatchIgnoringLetterCase) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("QuilmoraTeste");
    copies.start(tmp.path(), name);

    for (const std::string& asked : {name, upper_ascii(name), lower_ascii(name)}) {
        EXPECT_EQ(ContaProcessos(asked), 1) << asked;
    }
    EXPECT_TRUE(EncerraProcesso(lower_ascii(name)));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 0; }));
}

TEST(Processes, AFullPathEndsOnlyTheCopyInThatFolder) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const fs::path ended = copies.start(tmp.path() / fs::u8path("Sincronização"), name);
    copies.start(tmp.path() / "outra", name);

    // Letter case is ignored in the folder part too, accented letters included.
    const std::string separator(1, platform::kPathSeparator);
    const std::string asked =
        upper_ascii(tmp.path().u8string()) + separator + "SINCRONIZAÇÃO" + separator + upper_ascii(name);
    ASSERT_NE(asked, ended.u8string());

    EXPECT_TRUE(EncerraProcesso(asked));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 1; }));
    EXPECT_FALSE(EncerraProcesso((tmp.path() / "terceira" / name).u8string())) << "no copy runs from there";
}

TEST(Processes, AFolderEndsOnlyTheProgramsInItselfWhateverTheirNames) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("QuilmoraAPI");
    const std::string other = unique_name("GuardianQuilmora");
    const fs::path folder = tmp.path() / fs::u8path("Loja Sincronização");
    const fs::path first = copies.start(folder, name);
    const fs::path second = copies.start(folder, other);
    // The same names beside it, below it, and in a folder whose name begins
    // with its own.
    copies.start(tmp.path() / fs::u8path("Loja Sincronização 2"), name);
    copies.start(folder / "Quilmora", other);
    copies.start(tmp.path(), name);
    ASSERT_TRUE(eventually([&] { return ContaProcessos(name) == 3 && ContaProcessos(other) == 2; }));

    // Letter case is ignored, accented letters included, and so is a
    // trailing separator.
    const std::string asked = upper_ascii(tmp.path().u8string()) + platform::kPathSeparator +
                              "LOJA SINCRONIZAÇÃO" + platform::kPathSeparator;
    std::vector<std::string> listed = programs_running_in(asked);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected{first.u8string(), second.u8string()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(end_programs_in(asked), 2);
    EXPECT_TRUE(eventually([&] { return programs_running_in(folder.u8string()).empty(); }));
    EXPECT_EQ(ContaProcessos(name), 2) << "the copies elsewhere keep running";
    EXPECT_EQ(ContaProcessos(other), 1) << "the copy in a folder below keeps running";
    EXPECT_EQ(end_programs_in(folder.u8string()), 0) << "nothing left to end";
}

TEST(Processes, StartRunsThePathItselfWithNoArgumentsAndLetsItGo) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("QuilmoraAPI");
    // A shell, or Windows reading an unquoted command line, would take the
    // path below for the program "<tmp>/Loja" with two arguments; that
    // program is there to be started by mistake.
    copies.copy(tmp.path(), program_name("Loja"));
    const fs::path program = copies.start(tmp.path() / fs::u8path("Loja 1 Sincronização"), name);

    fs::path report = program;
    report += ".started";
    // Readable once the rename that made it has let go of it: Windows opens
    // the file for the rename and refuses a reader until it is closed.
    ASSERT_TRUE(eventually([&] { return !read_file(report).empty(); }));
    EXPECT_EQ(read_file(report), "1\n" + program.u8string() + "\n");
    EXPECT_FALSE(fs::exists(tmp.path() / (program_name("Loja") + ".started")));

    // The started program is not this one's child: nothing here has to reap it.
    EXPECT_FALSE(testing_support::has_children_to_reap());
}

TEST(Processes, StartOfAMissingProgramFails) {
    TempFolder tmp;
    EXPECT_FALSE(platform::start_program_minimized((tmp.path() / program_name("QuilmoraAPI")).u8string()));
    EXPECT_FALSE(platform::start_program_minimized(tmp.path().u8string())) << "a folder is no program";
}

TEST(Processes, AProgramWhoseFileWasDeletedIsStillCountedAndEnded) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const fs::path program = copies.start(tmp.path(), name);
    std::error_code ec;
    fs::remove(program, ec);
    if (ec) GTEST_SKIP() << "this system keeps the file of a running program: " << ec.message();

    EXPECT_EQ(ContaProcessos(name), 1);
    EXPECT_TRUE(EncerraProcesso(program.u8string()));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 0; }));
}

TEST(Processes, AnEndedProcessNotYetReapedIsNotCounted) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const fs::path program = copies.copy(tmp.path(), name);

    // Started as this test's own child and, after its end, not waited for
    // (POSIX: a zombie; Windows: a process whose handle is still open).
    ChildProcess child({program.u8string()});
    ASSERT_TRUE(eventually([&] { return ContaProcessos(name) == 1; }));
    child.kill();
    ASSERT_TRUE(child.ended_within(std::chrono::seconds(10)));

    EXPECT_EQ(ContaProcessos(name), 0);
    EXPECT_FALSE(EncerraProcesso(name));
}

}  // namespace
}  // namespace quilmora::common

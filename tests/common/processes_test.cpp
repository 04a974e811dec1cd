#include "common/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/encoding.h"
#include "common/platform/platform.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace zel {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempFolder;

// A name no other process on the machine carries, so that tests running side
// by side never count or end each other's copies.
std::string unique_name(const std::string& stem) {
    std::random_device rd;
    return stem + std::to_string(rd() % 100000000u);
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
                if (exe == p.string()) return true;
            return false;
        });
    }

    // The copy `name` in `folder`; a second start of it runs the same file again.
    fs::path copy(const fs::path& folder, const std::string& name) {
        const fs::path target = folder / name;
        if (fs::exists(target)) return target;
        fs::create_directories(folder);
        fs::copy_file(QUILMORA_SLEEPER_PATH, target);
        paths_.push_back(target);
        return target;
    }

    fs::path start(const fs::path& folder, const std::string& name) {
        const fs::path path = copy(folder, name);
        EXPECT_TRUE(platform::start_program_minimized(path.string())) << path;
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
    const fs::path ended = copies.start(tmp.path() / "Sincronização", name);
    copies.start(tmp.path() / "outra", name);

    // Letter case is ignored in the folder part too, accented letters included.
    const std::string asked = upper_ascii(tmp.path().string()) + "/SINCRONIZAÇÃO/" + upper_ascii(name);
    ASSERT_NE(asked, ended.string());

    EXPECT_TRUE(EncerraProcesso(asked));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 1; }));
    EXPECT_FALSE(EncerraProcesso((tmp.path() / "terceira" / name).string())) << "no copy runs from there";
}

TEST(Processes, StartRunsThePathItselfWithNoArgumentsAndLetsItGo) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("QuilmoraAPI");
    // A shell would read the path below as the program "<tmp>/Loja" with two
    // arguments; that program is there to be started by mistake.
    copies.copy(tmp.path(), "Loja");
    const fs::path program = copies.start(tmp.path() / "Loja 1 Sincronização", name);

    const fs::path report = program.string() + ".started";
    ASSERT_TRUE(eventually([&] { return fs::exists(report); }));
    EXPECT_EQ(read_file(report), "1\n" + program.string() + "\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "Loja.started"));

    // The started program is not this one's child: nothing here has to reap it.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Processes, StartOfAMissingProgramFails) {
    TempFolder tmp;
    EXPECT_FALSE(platform::start_program_minimized((tmp.path() / "QuilmoraAPI").string()));
    EXPECT_FALSE(platform::start_program_minimized(tmp.path().string())) << "a folder is no program";
}

TEST(Processes, AProgramWhoseFileWasDeletedIsStillCountedAndEnded) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const fs::path program = copies.start(tmp.path(), name);
    fs::remove(program);

    EXPECT_EQ(ContaProcessos(name), 1);
    EXPECT_TRUE(EncerraProcesso(program.string()));
    EXPECT_TRUE(eventually([&] { return ContaProcessos(name) == 0; }));
}

TEST(Processes, AnEndedProcessNotYetReapedIsNotCounted) {
    TempFolder tmp;
    Copies copies;
    const std::string name = unique_name("SincTeste");
    const fs::path program = copies.copy(tmp.path(), name);

    // Started as this test's own child and left unreaped after its end.
    const std::string path = program.string();
    char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(eventually([&] { return ContaProcessos(name) == 1; }));
    kill(child, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);

    EXPECT_EQ(ContaProcessos(name), 0);
    EXPECT_FALSE(EncerraProcesso(name));
    waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace zel

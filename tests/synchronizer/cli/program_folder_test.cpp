// quilmora-sync run as a process from a program folder whose name holds a
// blank and accented letters, as the stores' folders often do. Windows reads
// a path in the computer's ANSI code page unless it is handed over wide, so
// this is the case that shows whether every file reaches the system as UTF-8.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/clock.h"
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"

namespace quilmora::testing_support {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// A database server that refuses at once, and a service likewise.
void write_unreachable_settings(const fs::path& folder) {
    testing_support::write_settings(folder, {{"PATH ARDEVA", "127.0.0.1/1:/nenhum/erp.fdb"},
                                             {"URLBASE", "http://127.0.0.1:1/"},
                                             {"chkGetPromo", "NAO"}});
}

TEST(ProgramFolder, AnAccentedFolderHoldsEverythingTheProgramReadsAndWrites) {
    const TempFolder tmp;
    const fs::path folder = tmp.path() / fs::u8path("Loja Sincronização");
    fs::create_directory(folder);
    write_unreachable_settings(folder);

    const SyncRun run = run_sync(folder);
    EXPECT_EQ(run.exit_status, 1);
    // It read its settings file: the job went for the database it names,
    // through the Firebird client (on Windows the one beside the program),
    // whose own words say the server refused.
    EXPECT_THAT(run.lines, Not(Contains(HasSubstr("está vazio"))));
    EXPECT_THAT(run.lines, Contains(HasSubstr("Abriu post-vendas")));
    EXPECT_THAT(run.lines, Contains(AllOf(HasSubstr("Erro na operação"),
                                          HasSubstr("Unable to complete network request to host"))));

    // The journal, the month's log folder and the job's lock file are in that
    // folder, and nothing was written beside it.
    const common::Date today = common::SystemClock().now().date;
    const fs::path month = folder / "Quilmora" / "log" /
                           ("Ano" + std::to_string(today.year) + "_" + std::to_string(today.month));
    EXPECT_THAT(read_file(month / ("Atividade_" + common::Formata_Data({today, {}}, "AAAAMMDD") + ".txt")),
                HasSubstr("Abriu post-vendas"));
    EXPECT_TRUE(fs::exists(folder / "QuilmoraAPI.lock"));
    int beside = 0;
    for (const auto& entry : fs::directory_iterator(tmp.path())) beside += entry.path() != folder ? 1 : 0;
    EXPECT_EQ(beside, 0) << "something was written beside the program folder";
}

#ifndef _WIN32
// The Windows service's options on a system without Windows services say
// so, with the exit status of a request this system cannot do, and run
// nothing.
TEST(ProgramFolder, TheServiceOptionsSayTheyAreForWindowsOnly) {
    const TempFolder tmp;
    write_unreachable_settings(tmp.path());
    for (const std::string option : {"--install-service", "--uninstall-service", "--service"}) {
        const SyncRun run = run_sync(tmp.path(), {option});
        EXPECT_EQ(run.exit_status, 2) << option;
        EXPECT_THAT(run.errors, Contains(HasSubstr(option + ": os serviços do Windows não existem neste sistema")))
            << option;
        EXPECT_THAT(run.lines, testing::IsEmpty()) << option;
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "Quilmora")) << "the scheduler ran";
}
#else
// A copy of the program in a folder without the Firebird client, started in
// the build's bin/ folder, which has one: the program starts all the same,
// and its job says which library is missing. The client of the current
// folder is not taken, since anybody may have put a DLL of that name there.
TEST(ProgramFolder, WithoutTheClientBesideItTheJobSaysWhichLibraryIsMissing) {
    const TempFolder tmp;
    const fs::path program = tmp.path() / built_sync_program().filename();
    fs::copy_file(built_sync_program(), program);
    write_unreachable_settings(tmp.path());

    ASSERT_TRUE(fs::exists(built_sync_program().parent_path() / "fbclient.dll"));

    const fs::path started_in = fs::current_path();
    fs::current_path(built_sync_program().parent_path());
    const SyncRun run = run_sync(tmp.path(), {"--once"}, program);
    fs::current_path(started_in);

    EXPECT_EQ(run.exit_status, 1);
    EXPECT_THAT(run.lines, Contains(AllOf(HasSubstr("Erro na operação"), HasSubstr("fbclient.dll"))));
}
#endif

}  // namespace
}  // namespace quilmora::testing_support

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

TEST(ProgramFolder, AnAccentedFolderHoldsEverythingTheProgramReadsAndWrites) {
    const TempFolder tmp;
    const fs::path folder = tmp.path() / fs::u8path("Loja Sincronização");
    fs::create_directory(folder);
    // A database server that refuses at once, and a service likewise.
    testing_support::write_settings(folder, {{"PATH ARDEVA", "127.0.0.1/1:/nenhum/erp.fdb"},
                                             {"URLBASE", "http://127.0.0.1:1/"},
                                             {"chkGetPromo", "NAO"}});

    const SyncRun run = run_sync(folder);
    EXPECT_EQ(run.exit_status, 1);
    // It read its settings file: the job went for the database it names.
    EXPECT_THAT(run.lines, Not(Contains(HasSubstr("está vazio"))));
    EXPECT_THAT(run.lines, Contains(HasSubstr("Abriu post-vendas")));
#ifdef _WIN32
    // No Firebird client on this computer: the program starts all the same,
    // and its job says which library is missing.
    EXPECT_THAT(run.lines, Contains(AllOf(HasSubstr("Erro na operação"), HasSubstr("fbclient.dll"))));
#endif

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

}  // namespace
}  // namespace quilmora::testing_support

// quilmora-sync as a store runs it: from a program folder whose name holds a
// blank and accented letters, on an ERP database whose path holds them too
// (a UTF-8 name, given to the client with isc_dpb_utf8_filename; on Windows
// every path reaches the system wide), and on Windows as a service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/encoding.h"
#include "tests/support/erp_rows.h"
#ifdef _WIN32
#include "tests/support/service_control.h"
#endif
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::testing_support {
namespace {

namespace fs = std::filesystem;

const std::string kStore = "Loja Sincronização";

class StoreFolderEndToEnd : public ::testing::Test {
protected:
    StoreFolderEndToEnd() : folder(tmp.path() / fs::u8path(kStore)) {
        fs::create_directory(folder);
        const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
        write_settings(folder, store_settings(db, service.base_url(),
                                              {{"chkGetPromo", "NAO"}, {"DataUltFecha", common::short_date(yesterday)}}));
    }

    // The receipt of the sales tests' document sale_one_item.json, waiting:
    // one item of 45.60 paid in cash with 50.00 and 4.40 change.
    void waiting_receipt() {
        insert_product(db, 1234, "7891000100103", "ARROZ TIPO 1 5KG");
        ReceiptRow receipt = receipt_row(2935, 1, {2023, 3, 10});
        receipt.hora = "09:05:07";
        receipt.sub_tot = 45.6;
        receipt.vlr_tro = 4.4;
        ItemRow rice;
        rice.cod_mer = 1234;
        rice.qtd_ven = 2;
        rice.vlr_uni = 22.8;
        rice.sub_tot = 45.6;
        insert_receipt(db, receipt, {rice});
        insert_payment_text(db, 2935, 1, receipt.data_cupom, "Dinheiro^50.00\r\n");
    }

    // Every day's activity journal of the folder, oldest first, as UTF-8.
    std::string journal() const {
        std::vector<fs::path> files;
        const fs::path logs = folder / "Quilmora" / "log";
        if (fs::exists(logs)) {
            for (const auto& entry : fs::recursive_directory_iterator(logs)) {
                if (entry.path().filename().u8string().rfind("Atividade_", 0) == 0) files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        std::string text;
        for (const fs::path& file : files) text += common::cp1252_to_utf8(read_file(file));
        return text;
    }

    FirebirdTestDb db{fs::u8path(kStore) / fs::u8path("Dados da loja é ção.fdb")};
    TestService service;
    TempFolder tmp;
    const fs::path folder;
};

TEST_F(StoreFolderEndToEnd, TheWaitingReceiptIsPostedAsItsDocumentByteForByteAndWrittenBack) {
    ASSERT_TRUE(fs::exists(db.file())) << "the server made the database under its own name";
    waiting_receipt();

    const SyncRun run = run_sync(folder);
    EXPECT_EQ(run.exit_status, 0) << testing::PrintToString(run.lines);
    const auto posts = requests_ending_in(service.journal(), "/movimientos", "POST");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/api-minoristas/api/v2/minoristas/5/locales/1/cajas/1/movimientos");
    EXPECT_EQ(posts[0].body, read_file(fs::u8path(QUILMORA_DOCUMENT_FIXTURES "sale_one_item.json")));
    EXPECT_EQ(receipt_state(db, 2935), 2);
    EXPECT_THAT(run.lines, testing::Contains(testing::HasSubstr("\tGravação venda: 1 - 2935 - 10/03/2023\t200: Ok")));
}

#ifdef _WIN32
// Installed from the program folder, started, stopped and removed as a store
// does it: the service runs the scheduler of that folder, whose first tick
// (ten seconds after the start) posts the waiting receipt, and a stop ends it
// in order, after its work, through the same stop as a console's close.
// Under Wine the Service Control Manager lives with the Wine session, which
// the tests keep for their whole run (cmake/wine-run.sh).
TEST_F(StoreFolderEndToEnd, AsAWindowsServiceItRunsTheFoldersTicksAndEndsInOrderWhenStopped) {
    const std::string service_name = "QuilmoraSync";
    waiting_receipt();
    ASSERT_FALSE(service_settings(service_name)) << "a service of the name is installed already";

    const SyncRun installed = run_sync(folder, {"--install-service"});
    ASSERT_EQ(installed.exit_status, 0) << testing::PrintToString(installed.errors);
    ServiceUnderTest service_run(service_name);  // stopped and removed at the end, whatever happens
    EXPECT_THAT(installed.lines, testing::Contains(testing::HasSubstr("Serviço QuilmoraSync instalado")));
    const std::optional<ServiceSettings> settings = service_settings(service_name);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->own_process);
    EXPECT_TRUE(settings->starts_with_system);
    // The program as Windows names it (under Wine on drive Z:), then the
    // folder, its closing backslash doubled before the quote.
    EXPECT_THAT(settings->command_line,
                testing::AllOf(testing::HasSubstr("quilmora-sync.exe"),
                               testing::EndsWith(" --folder \"" + folder.u8string() + "\\\\\" --service")));
    // A second one is refused, and the first stays as it was.
    const SyncRun again = run_sync(folder, {"--install-service"});
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_THAT(again.errors, testing::Contains(testing::HasSubstr("não foi criado")));

    service_run.start(std::chrono::seconds(60));
    // Its tick says so in the folder's journal as the answer comes, and then
    // writes the state back into the ERP; the limit is only there so that a
    // service that never ticks fails the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((journal().find("\tGravação venda: 1 - 2935 - 10/03/2023\t200: Ok") == std::string::npos ||
            receipt_state(db, 2935) != 2) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_THAT(journal(), testing::HasSubstr("\tGravação venda: 1 - 2935 - 10/03/2023\t200: Ok"));
    EXPECT_EQ(receipt_state(db, 2935), 2);
    EXPECT_EQ(requests_ending_in(service.journal(), "/movimientos", "POST").size(), 1u);

    EXPECT_EQ(service_run.stop(std::chrono::seconds(60)), std::optional<unsigned long>(0));
    const std::string after = journal();
    EXPECT_THAT(after, testing::EndsWith("\tSincronizador encerrado\ta pedido do sistema, com os trabalhos "
                                         "terminados\r\n"));

    const SyncRun removed = run_sync(folder, {"--uninstall-service"});
    EXPECT_EQ(removed.exit_status, 0) << testing::PrintToString(removed.errors);
    EXPECT_FALSE(service_settings(service_name));
}
#endif

}  // namespace
}  // namespace quilmora::testing_support

// quilmora-sync as a store runs it: from a program folder whose name holds a
// blank and accented letters, on an ERP database whose path holds them too
// (a UTF-8 name, given to the client with isc_dpb_utf8_filename; on Windows
// every path reaches the system wide).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/clock.h"
#include "tests/support/erp_rows.h"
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

}  // namespace
}  // namespace quilmora::testing_support

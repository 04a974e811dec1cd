// GetPromocoes against the test service: the request it sends, the busy flags
// and what it keeps of the answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "common/encoding.h"
#include "synchronizer/service/authorization.h"
#include "tests/synchronizer/promotions/promotion_job_fixture.h"

namespace quilmora::testing_support {
namespace {

using testing::ElementsAre;
using Values = std::vector<std::string>;

using PromotionDownloadTest = PromotionJobTest;

TEST_F(PromotionDownloadTest, WhileTheFlagIsOffNothingIsSentOrKept) {
    schedule.podeGetPromo = false;
    EXPECT_FALSE(download.GetPromocoes());
    EXPECT_TRUE(service.journal().empty());
    EXPECT_TRUE(activity.entries().empty());
    EXPECT_FALSE(std::filesystem::exists(log_file("ult_get_promo.txt")));
    EXPECT_TRUE(schedule.podePostVenda);
}

TEST_F(PromotionDownloadTest, EachDownloadAsksForTheStoresPromotionsWithTheCurrentUser) {
    // A body with a line break, kept as the lines of a text area are saved.
    service.set_promotion_answer("{\"cantidad\":0,\n\"promociones\":[]}");
    EXPECT_EQ(download.GetPromocoes(), std::optional<jobs::DownloadResult>(
                                           jobs::DownloadAnswer{"{\"cantidad\":0,\n\"promociones\":[]}"}));
    job_settings.usuario = "gerente";
    download.GetPromocoes();

    const auto journal = service.journal();
    ASSERT_EQ(journal.size(), 2u);
    for (const auto& request : journal) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/pmkt-rest-api/minoristas/5/locales/1/promocionesConLimitePorTicket");
    }
    EXPECT_EQ(journal[0].header_values("Authorization"), Values{service::Autentica("loja", "senha")});
    EXPECT_EQ(journal[1].header_values("Authorization"), Values{service::Autentica("gerente", "senha")});
    EXPECT_EQ(read_file(log_file("ult_get_promo.txt")), "{\"cantidad\":0,\r\n\"promociones\":[]}\r\n");
    EXPECT_THAT(entries(), ElementsAre("Leitura de promoções | Ok", "Leitura de promoções | Ok"));
    EXPECT_TRUE(schedule.podeGetPromo && schedule.podePostVenda);
}

TEST_F(PromotionDownloadTest, ALogFileThatCannotBeWrittenIsRecordedAndTheFlagsAreSetAgain) {
    // A file in the place of the month's log folder.
    const std::string month_folder = log_folder.patLogErro();
    std::filesystem::remove(std::filesystem::u8path(month_folder));
    write_file(std::filesystem::u8path(month_folder.substr(0, month_folder.size() - 1)), "");
    serve({promocao(1)});
    ASSERT_EQ(run(), "");
    // The message is cut to the list's 100 characters.
    const std::string said =
        common::utf8_left("Não foi possível gravar o arquivo " + month_folder + "ult_get_promo.txt", 100);
    EXPECT_THAT(entries(), ElementsAre("Leitura de promoções | Ok", "Erro na operação | " + said,
                                       "Promoções processada sistema ZEL | Json= 1 / Gravadas: 1"));
    EXPECT_TRUE(schedule.podeGetPromo && schedule.podePostVenda);
}

}  // namespace
}  // namespace quilmora::testing_support

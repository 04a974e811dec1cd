// The synchronizer as the program composes it: the scheduler tick runs the
// promotion download and storage while "Ler promoções" is on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "synchronizer/app/synchronizer_app.h"
#include "tests/support/erp_rows.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora {
namespace {

using testing::ElementsAre;
using namespace testing_support;

// Ignores each timer request, so no tick comes by itself: a test calls timerGeralTimer or
// btnCopiaClick and knows exactly how many passes ran.
class StillTimers final : public scheduler::TimerControl {
public:
    void habilTimer(bool) override {}
    void habilPing(bool) override {}
    void set_tick_interval(int) override {}
};

class PromotionSchedulerTest : public ::testing::Test {
protected:
    // configAPI.ini as the installer leaves it, with the sales off.
    void start(const std::string& chkGetPromo) {
        // The app object already exists here, but its core must not be started before the settings
        // with this test's database and service address are on disk.
        testing_support::write_settings(
            folder.path(), testing_support::store_settings(db, service.base_url(),
                                                           {{"chkPostVenda", "NAO"}, {"chkGetPromo", chkGetPromo}}));
        app.core().start("LOJA");
    }
    std::vector<std::string> entries() {
        std::vector<std::string> texts;
        // An operation without a message keeps the separator, as in "Abriu post-vendas | ".
        for (const auto& e : app.activity().entries()) texts.push_back(e.Operacao + " | " + e.Mensagem);
        return texts;
    }
    long long stored() { return db.select("SELECT COUNT(*) AS n FROM Quilmora_promo")->integer("N"); }

    FirebirdTestDb db;
    TestService service;
    TempFolder folder;
    ManualClock clock{at(2024, 7, 1, 12, 0, 0)};
    StillTimers timers;
    // Declared last because members are built in order and this one is given the folder, the clock
    // and the timers.
    app::SynchronizerApp app{folder.with_separator(), clock, timers, nullptr};
};

TEST_F(PromotionSchedulerTest, TheTickDownloadsAndStoresThePromotions) {
    // No author and neither side: a promotion lacking these members still counts as stored.
    service.set_promotion_answer(R"({"cantidad":1,"promociones":[{"id":7,"titulo":"Café","tipo":"Descuento_Fijo",)"
                                 R"("detalles":{"descuento":10},"vigenciaDesde":"2024-01-01T00:00:00",)"
                                 R"("vigenciaHasta":"2024-12-31T23:59:59"}]})");
    start("SIM");
    EXPECT_TRUE(app.core().timerGeralTimer());
    // ElementsAre fixes the order as well as the content: the promotions are finished before the
    // two resend readings.
    EXPECT_THAT(entries(), ElementsAre("Abriu post-vendas | ", "Leitura de promoções | Ok",
                                       "Promoções processada sistema ZEL | Json= 1 / Gravadas: 1",
                                       "Leitura de reenvio-venda | Ok", "Leitura de reenvio-fecha | Ok"));
    EXPECT_EQ(stored(), 1);
    const json::JsonTable& shown = app.json_tables().tblJson1;
    EXPECT_EQ(shown.display_text(0, shown.field_index("titulo")), "Café");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(app.log_folder().patLogErro() + "ult_get_promo.txt")));
}

TEST_F(PromotionSchedulerTest, WithLerPromocoesOffNothingIsAsked) {
    start("NAO");
    EXPECT_TRUE(app.core().timerGeralTimer());
    // The manual copy obeys the same setting as the tick. The journal is filtered by path because
    // other requests may still go out.
    EXPECT_TRUE(app.core().btnCopiaClick());
    EXPECT_TRUE(requests_ending_in(service.journal(), "/promocionesConLimitePorTicket").empty());
    EXPECT_EQ(stored(), 0);
}

TEST_F(PromotionSchedulerTest, AFailedDownloadAndTheStorageAfterItAreBothRecorded) {
    AnswerRule refused;
    refused.status = 401;
    service.set_rules({refused});
    start("SIM");
    // The failure text is still given to the storage. Text that is not JSON loads as one row of
    // empty fields, hence the second entry about a promotion without id.
    EXPECT_FALSE(app.core().btnCopiaClick());
    EXPECT_THAT(entries(),
                ElementsAre("Erro na operação | HTTP/1.1 401 Unauthorized",
                            "Erro na operação | Resposta de promoções sem o formato esperado: promoção sem id"));
    EXPECT_EQ(stored(), 0);
}

}  // namespace
}  // namespace quilmora

#pragma once
// The promotion download and storage against the Firebird test server and the
// test service, on 01/07/2024 at noon, with "Ler promoções" on.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/promotions/promotion_download.h"
#include "synchronizer/jobs/job_report.h"
#include "synchronizer/promotions/promotion_storage.h"
#include "synchronizer/service/get_client.h"
#include "tests/support/job_fixture.h"

namespace quilmora::testing_support {

using Json = nlohmann::ordered_json;

// A promotion as the service sends it: "Descuento_Fijo", valid all of 2024,
// the article "Café 500g" (barcode 789) in a group of one on both sides.
Json promocao(int id);
// A group of `cantidad` with one article per (name, barcode) pair.
Json grupo(double cantidad, const std::vector<std::pair<std::string, std::string>>& articulos);
// The service's answer holding `promocoes`.
std::string resposta(const std::vector<Json>& promocoes);

struct StoredPromotion {
    std::string tit_prom;
    std::string desc_prom;
    std::string tipo_prom;
    common::DateTime vig_in_dh;
    common::DateTime vig_out_dh;
    std::string autor_prom;
    std::string atv_prom;
    long long id_sinc = 0;
    long long lim_por_ticket = 0;
};

struct StoredItem {
    std::string tipo_item;
    std::string cod_bar_prom;
    std::string nom_pro_prom;
    double preco_prom = 0;
    double desc_prom = 0;
    double paga_prom = 0;
    double qtd_prom = 0;
    long long cod_red_prom = 0;
};

class PromotionJobTest : public JobTest {
protected:
    PromotionJobTest();

    // The download, then the storage of its answer, as the promotion job runs
    // them; the storage's failure text, empty when it ran to its end.
    std::string run();
    // What the last download of run() gave.
    std::optional<jobs::DownloadResult> downloaded;
    void serve(const std::vector<Json>& promocoes) { service.set_promotion_answer(resposta(promocoes)); }

    std::optional<StoredPromotion> promotion(int id);
    // Ordered by side ("beneficio" first), then barcode.
    std::vector<StoredItem> items(int id);
    long long count(const std::string& table);

    service::GetClient client;
    promotions::JsonTables tables;
    promotions::PromotionDownload download{context(), client};
    promotions::PromotionStorage storage{context(), tables};
};

}  // namespace quilmora::testing_support

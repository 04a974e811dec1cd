#pragma once
// The promotion download: one GET of every promotion of the store, its answer
// (or the failure) returned for the storage that follows and the result view,
// and kept in ult_get_promo.txt of the log folder.

#include <optional>
#include <string>

#include "synchronizer/jobs/job_context.h"
#include "synchronizer/jobs/job_report.h"
#include "synchronizer/service/get_client.h"

namespace quilmora::promotions {

inline constexpr const char* kUltGetPromo = "ult_get_promo.txt";

class PromotionDownload {
public:
    // `client` is the program's long-lived GET client.
    PromotionDownload(jobs::JobContext context, service::GetClient& client) : context_(context), client_(client) {}

    // Does nothing while podeGetPromo is off, and returns nothing; clears both
    // busy flags while it runs and sets both again however it ends. Returns
    // the answer, or the failure of a request that failed in any way, and
    // records which ("Leitura de promoções" / "Ok", or "Erro na operação"
    // with the failure's text). Its text is then saved as UTF-8 to
    // ult_get_promo.txt; a file that cannot be written is recorded and ends
    // nothing.
    std::optional<jobs::DownloadResult> GetPromocoes();

private:
    void grava_ult_get_promo(const std::string& resposta);

    jobs::JobContext context_;
    service::GetClient& client_;
};

}  // namespace quilmora::promotions

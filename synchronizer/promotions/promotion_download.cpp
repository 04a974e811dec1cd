/*
 * Fetches the promotions with one GET and turns success or failure into a DownloadResult.
 * GetPromocoes checks the schedule flag, takes the busy guard, sends the request, logs the outcome
 * and last saves the result's text, so the file holds either the answer or the error text.
 */
#include "synchronizer/promotions/promotion_download.h"

#include "common/files.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/authorization.h"
#include "synchronizer/service/request_paths.h"

namespace quilmora::promotions {
namespace {

// The text as the lines of a text area are saved: each line, also the last,
// ended by CR LF.
std::string as_lines(const std::string& text) {
    std::string lines;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\n" and "a" both give "a\r\n", and an empty text
    // stays empty.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.append(text, start, end - start).append("\r\n");
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::optional<jobs::DownloadResult> PromotionDownload::GetPromocoes() {
    const settings::Settings& settings = context_.settings;
    if (!context_.schedule.podeGetPromo) return std::nullopt;
    // Held until the function returns, so the flags stay cleared while the file is written too.
    const jobs::BusyFlags busy(context_.schedule);
    const std::string query = service::promociones_path(settings.idEmpresa, settings.idLocal);
    jobs::DownloadResult resultado;
    try {
        // Inside the try, so a std::exception while preparing the authorization also becomes a
        // DownloadFailure.
        client_.set_authorization(service::Autentica(settings.usuario, jobs::senha_do_servico(settings)));
        resultado = jobs::DownloadAnswer{
            client_.get(context_.base_url.URL_BASE + query, service::kPromotionAnswerLimit).body};
        context_.activity.addList("Leitura de promoções", "Ok");
    } catch (const std::exception& e) {
        resultado = jobs::DownloadFailure{e.what()};
        context_.activity.addList(activity::kErroNaOperacao, e.what());
    }
    grava_ult_get_promo(jobs::text_of(resultado));
    return resultado;
}

void PromotionDownload::grava_ult_get_promo(const std::string& resposta) {
    const std::string path = context_.log_folder.patLogErro() + kUltGetPromo;
    if (!common::write_file(path, as_lines(resposta)))
        context_.activity.addList(activity::kErroNaOperacao, "Não foi possível gravar o arquivo " + path);
}

}  // namespace quilmora::promotions

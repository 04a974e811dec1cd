/*
 * Posts one document and returns success and error statuses in the same structure, so the caller
 * judges the outcome from fields instead of catching HttpError.
 */
#include "synchronizer/sales/document_post.h"

#include "synchronizer/jobs/version.h"
#include "synchronizer/service/base_url.h"
#include "synchronizer/service/post_client.h"

namespace quilmora::sales {

DocumentAnswer post_document(JobContext& context, service::PostSession& session, const std::string& path,
                               const std::string& body) {
    const settings::Settings& settings = context.settings;
    DocumentAnswer answer;
    try {
        service::PostClient client = service::config_ftp_json(
            session, settings.usuario, jobs::senha_do_servico(settings), jobs::kVersion, jobs::kVersion);
        service::HttpAnswer http = client.post(context.base_url.URL_BASE + path, body);
        answer.status = http.status_code;
        answer.status_line = std::move(http.status_line);
        answer.body = std::move(http.body);
        answer.cut_short = std::move(http.cut_short);
    } catch (const service::HttpError& error) {
        // Only HttpError is turned into an answer. A transport failure leaves the function here,
        // before the base URL in use is updated.
        answer.status = error.status_code();
        answer.status_line = error.status_line();
        answer.error_status = true;
    }
    // Reached for success and error statuses alike, after the post has used its URL, so a change
    // can only affect later posts.
    context.base_url.qualUrlColeta = service::trata_erro_url(context.base_url.qualUrlColeta, answer.status);
    return answer;
}

}  // namespace quilmora::sales

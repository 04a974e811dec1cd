#pragma once
// The step the posting cycle and the daily closing share to post a document:
// a fresh client over the job's session with the service's authorization and
// the version headers, the answer taken whatever its status, and the base URL
// in use moved on after a server error.

#include <string>

#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/service/post_session.h"

namespace quilmora::sales {

// The service's answer to one document.
struct DocumentAnswer {
    int status = 0;
    std::string status_line;
    // Empty for an error answer, whose body is not kept.
    std::string body;
    // Why the body ends early, when it does (service::HttpAnswer::cut_short).
    std::string cut_short;
    // A status outside 200 to 299 (service::HttpError): the status line is
    // the failure's text.
    bool error_status = false;
};

// Posts `body` to the base URL in use followed by `path` and moves the base
// URL on as the status asks (service::trata_erro_url). Throws
// service::TransportError when no answer came, and the error of a service
// password that cannot be opened.
DocumentAnswer post_document(JobContext& context, service::PostSession& session, const std::string& path,
                               const std::string& body);

}  // namespace quilmora::sales

#pragma once
// The client of one POST: created by config_ftp_json for a single request and
// released with it, so no header or cookie carries over to the next POST; only
// the connection is kept, by the job's PostSession.

#include <memory>
#include <string>
#include <vector>

#include "synchronizer/service/http_answer.h"
#include "synchronizer/service/post_session.h"
#include "synchronizer/service/timeouts.h"

namespace quilmora::service {

namespace detail {
class CurlTransfer;
}

class PostClient {
public:
    ~PostClient();
    PostClient(PostClient&&) noexcept;
    PostClient& operator=(PostClient&&) noexcept;

    // Posts `body` (UTF-8 text, sent as it is with its length) to `url`.
    // Returns the answer when its status is 200 to 299; throws HttpError for
    // any other status (redirects are not followed) and TransportError when
    // no status line came. The status decides whatever the body: one past
    // kPostAnswerLimit, without end or broken off is cut, and the answer
    // says so (HttpAnswer::cut_short).
    HttpAnswer post(const std::string& url, const std::string& body);

    // Replaces post_timeouts(), for a test that must not wait 30 seconds.
    void set_timeouts(Timeouts timeouts) { timeouts_ = timeouts; }

private:
    friend PostClient config_ftp_json(PostSession&, const std::string&, const std::string&, const std::string&,
                                      const std::string&);
    PostClient(PostSession& session, std::vector<std::string> headers);

    std::unique_ptr<detail::CurlTransfer> transfer_;
    std::vector<std::string> headers_;
    Timeouts timeouts_ = post_timeouts();
};

// A fresh POST client carrying "Authorization" (Autentica of the user and
// password), "pdv-version", "backEnd-version", the JSON content type with
// charset UTF-8 and "Accept: application/json", each exactly once, over a
// connection of `session` when one to the same host is kept.
PostClient config_ftp_json(PostSession& session, const std::string& usuario, const std::string& senha,
                           const std::string& versaoPdv, const std::string& VersaoRetaguarda);

}  // namespace quilmora::service

#pragma once
// One libcurl handle and the request set-up both service clients share.
// Internal to this folder: callers use PostClient and GetClient.

#include <cstddef>
#include <string>
#include <vector>

#include "synchronizer/service/http_answer.h"
#include "synchronizer/service/timeouts.h"

namespace quilmora::service {
class ServiceClock;
}

namespace quilmora::service::detail {

// libcurl's global set-up, done once before the first handle.
void ensure_curl_global_init();

// An answer with a status from 200 to 299 as it arrived: the body's bytes are
// left for the client to decode.
struct RawAnswer {
    int status_code = 0;
    std::string status_line;
    std::string content_type;  // the value of its Content-Type header; empty without one
    std::string bytes;
    // Empty when the answer came whole. Otherwise `bytes` are the part of the
    // body before the transfer ended, and this is why it ended: the limit its
    // body or header lines passed, or the transport failure after the status
    // arrived; a request that needs the body whole fails with it.
    std::string cut_short;
};

class CurlTransfer {
public:
    // `share`: the libcurl share handle whose connections the transfer may
    // reuse (PostSession), or null for connections of its own. `clock`, when
    // given, learns the service's time from the Date of every answer.
    explicit CurlTransfer(void* share = nullptr, ServiceClock* clock = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Keeps the cookies the answers set and sends them back on later requests.
    void keep_cookies();

    // Sends one request carrying exactly `headers` (plus Host, and
    // Content-Length for a POST, and the kept cookies). `post_body` null
    // makes it a GET. The status decides as soon as the status line has
    // arrived: returns an answer with a status from 200 to 299, throws
    // HttpError for any other status, and TransportError when no status line
    // came whole. An answer whose body would pass `body_limit` bytes, or whose
    // header lines pass kAnswerHeadersLimit, is not read further; what came
    // before is kept and RawAnswer::cut_short names the limit (as it names a
    // transfer broken after the status).
    // A body that has left, even in part, is never sent again by libcurl
    // itself: a kept connection found dead after the body went out ends the
    // request with TransportError, since the service may have taken it.
    // `headers_only` (with no `post_body`) makes it a HEAD: the answer has
    // its status and headers alone.
    RawAnswer perform(const std::string& url, const std::vector<std::string>& headers,
                      const std::string* post_body, Timeouts timeouts, std::size_t body_limit,
                      bool headers_only = false);

private:
    void* handle_;
    ServiceClock* clock_;
};

}  // namespace quilmora::service::detail

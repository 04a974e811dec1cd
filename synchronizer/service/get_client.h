#pragma once
// The long-lived client of the GET requests (resend lists, promotions). It
// keeps its connection and the cookies the service sets from one request to
// the next, and carries exactly one Authorization header, the latest set.

#include <cstddef>
#include <memory>
#include <string>

#include "synchronizer/service/http_answer.h"
#include "synchronizer/service/timeouts.h"

namespace quilmora::service {

namespace detail {
class CurlTransfer;
}

class ServiceClock;

class GetClient {
public:
    // `clock`, when given, learns the service's time from every answer.
    explicit GetClient(ServiceClock* clock = nullptr);
    ~GetClient();
    GetClient(const GetClient&) = delete;
    GetClient& operator=(const GetClient&) = delete;

    // The Authorization header value of the following requests, normally
    // Autentica(user, password); it replaces the one set before.
    void set_authorization(const std::string& value) { authorization_ = value; }

    // Same outcomes as PostClient::post, except for the body: it is decoded by
    // the charset the answer's Content-Type names, UTF-8 when it names none,
    // and an answer in a charset not known here throws ServiceError. A body
    // that cannot be read whole (beyond `body_limit` bytes, which
    // answer_limits.h names for each list, or broken off) throws
    // TransportError saying why, whatever its status from 200 to 299.
    HttpAnswer get(const std::string& url, std::size_t body_limit);

    // Replaces kGetTimeouts, for a test that must not wait a minute.
    void set_timeouts(Timeouts timeouts) { timeouts_ = timeouts; }

private:
    std::unique_ptr<detail::CurlTransfer> transfer_;
    std::string authorization_;
    Timeouts timeouts_ = kGetTimeouts;
};

}  // namespace quilmora::service

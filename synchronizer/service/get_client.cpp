/*
 * Runs GET requests over one transfer that lives as long as the client, so the cookies of one
 * answer go out with the next request. The body is decoded only once it is known to be whole.
 */
#include "synchronizer/service/get_client.h"

#include <vector>

#include "synchronizer/service/answer_charset.h"
#include "synchronizer/service/curl_transfer.h"

namespace quilmora::service {

GetClient::GetClient(ServiceClock* clock) : transfer_(std::make_unique<detail::CurlTransfer>(nullptr, clock)) {
    transfer_->keep_cookies();
}

GetClient::~GetClient() = default;

HttpAnswer GetClient::get(const std::string& url, std::size_t body_limit) {
    std::vector<std::string> headers{"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"};
    // With no value set the header is left out altogether, not sent empty.
    if (!authorization_.empty()) headers.push_back("Authorization: " + authorization_);
    detail::RawAnswer answer = transfer_->perform(url, headers, nullptr, timeouts_, body_limit);
    // A list is used whole or not at all.
    if (!answer.cut_short.empty()) throw TransportError(answer.cut_short);
    return HttpAnswer{answer.status_code, std::move(answer.status_line),
                      decode_answer_body(answer.bytes, answer.content_type), {}};
}

}  // namespace quilmora::service

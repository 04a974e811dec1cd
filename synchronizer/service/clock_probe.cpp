#include "synchronizer/service/clock_probe.h"

#include "synchronizer/service/curl_transfer.h"
#include "synchronizer/service/post_session.h"

namespace quilmora::service {

namespace {
// The headers of an answer, which is all a HEAD brings.
constexpr std::size_t kNoBody = 0;
}  // namespace

void pergunta_a_hora(PostSession& session, const std::string& base_url) {
    detail::CurlTransfer transfer(session.share(), session.clock());
    try {
        transfer.perform(base_url, {"Accept: */*"}, nullptr, post_timeouts(), kNoBody, true);
    } catch (const HttpError&) {
        // A base address that is no page of its own still answers with its time.
    }
}

}  // namespace quilmora::service

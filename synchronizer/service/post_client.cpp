/*
 * Sends a body with a header list fixed when the client is built, and turns the raw answer into
 * UTF-8 text. The constructor is private, so clients come from config_ftp_json; each call makes a
 * new transfer that borrows the session's share handle and clock.
 */
#include "synchronizer/service/post_client.h"

#include "common/encoding.h"
#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/authorization.h"
#include "synchronizer/service/curl_transfer.h"

namespace quilmora::service {

PostClient::PostClient(PostSession& session, std::vector<std::string> headers)
    : transfer_(std::make_unique<detail::CurlTransfer>(session.share(), session.clock())),
      headers_(std::move(headers)) {}

// The destructor and the moves are defined here because the header only forward-declares
// CurlTransfer, and unique_ptr needs the complete type to delete it.
PostClient::~PostClient() = default;
PostClient::PostClient(PostClient&&) noexcept = default;
PostClient& PostClient::operator=(PostClient&&) noexcept = default;

HttpAnswer PostClient::post(const std::string& url, const std::string& body) {
    detail::RawAnswer answer = transfer_->perform(url, headers_, &body, timeouts_, kPostAnswerLimit);
    // Windows-1252 has one byte per character, so a body cut at any point still ends on a whole
    // character.
    return HttpAnswer{answer.status_code, std::move(answer.status_line), common::cp1252_to_utf8(answer.bytes),
                      std::move(answer.cut_short)};
}

PostClient config_ftp_json(PostSession& session, const std::string& usuario, const std::string& senha,
                           const std::string& versaoPdv, const std::string& VersaoRetaguarda) {
    return PostClient(session, {
        "Authorization: " + Autentica(usuario, senha),
        "pdv-version: " + versaoPdv,
        "backEnd-version: " + VersaoRetaguarda,
        "Content-Type: application/json; charset=UTF-8",
        "Accept: application/json",
        // libcurl would otherwise add "Expect: 100-continue" to large bodies.
        "Expect:",
    });
}

}  // namespace quilmora::service

#pragma once
// What the activity list says of a request that got no (whole) answer. Staff
// read Portuguese; support wants libcurl's own words, so they follow in
// parentheses. Internal to this folder.

#include <string>

namespace quilmora::service::detail {

// The text of the failure libcurl reported as `curl_code` (a CURLcode) with
// `curl_text` (its error buffer, or its text of the code): a Portuguese
// sentence for the usual failures (no name, refused connection, time-out, no
// answer, a connection lost, TLS), a general one for any other, and
// `curl_text` in parentheses after it.
std::string transport_failure_text(int curl_code, const std::string& curl_text);

}  // namespace quilmora::service::detail

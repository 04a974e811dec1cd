#pragma once
// How the body of a GET answer becomes text: by the charset its Content-Type
// names. The promotion and resend answers carry names, accents and symbols the
// service writes in UTF-8 unless it says otherwise.

#include <string>
#include <string_view>

namespace quilmora::service {

// The value of the "charset" parameter of a Content-Type header value, letter
// case folded for a to z and without quotes; empty when it names none.
std::string charset_of(std::string_view content_type);

// The body's bytes as UTF-8 text, decoded by the charset `content_type` names:
// UTF-8 (also when none is named; a leading byte-order mark is dropped and an
// invalid byte becomes U+FFFD), US-ASCII, Windows-1252 or ISO-8859-1. Throws
// ServiceError for any other charset, rather than guess and garble the text.
std::string decode_answer_body(std::string_view bytes, std::string_view content_type);

}  // namespace quilmora::service

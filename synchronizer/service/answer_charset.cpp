/*
 * Turns the bytes of an answer into UTF-8 text in two steps: charset_of takes the charset out of
 * the Content-Type value, and decode_answer_body picks the decoder by it. The name arrives there
 * in lower case and unquoted, so plain comparisons are enough. Nothing is kept between calls.
 */
#include "synchronizer/service/answer_charset.h"

#include "common/encoding.h"
#include "synchronizer/service/http_answer.h"

namespace quilmora::service {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string latin1_to_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // An ISO-8859-1 byte is its own code point, so 0xE9 becomes U+00E9; without the cast a byte
    // above 0x7F would be negative where char is signed.
    for (const char byte : bytes) common::utf8_append(text, static_cast<unsigned char>(byte));
    return text;
}

}  // namespace

std::string charset_of(std::string_view content_type) {
    std::size_t start = content_type.find(';');
    while (start != std::string_view::npos) {
        const std::size_t end = content_type.find(';', start + 1);
        // For "text/plain; charset=UTF-8" this is " charset=UTF-8"; trimmed() drops the blank
        // later.
        const std::string_view parameter = content_type.substr(start + 1, end == std::string_view::npos
                                                                              ? std::string_view::npos
                                                                              : end - start - 1);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos &&
            common::lower_ascii(trimmed(parameter.substr(0, equals))) == "charset") {
            std::string_view value = trimmed(parameter.substr(equals + 1));
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                value = value.substr(1, value.size() - 2);
            }
            return common::lower_ascii(value);
        }
        start = end;
    }
    return {};
}

std::string decode_answer_body(std::string_view bytes, std::string_view content_type) {
    const std::string charset = charset_of(content_type);
    if (charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii" || charset == "ascii") {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        // The round trip through code points replaces the invalid bytes; valid text comes back
        // unchanged.
        return common::utf8_encode(common::utf8_decode(bytes));
    }
    if (charset == "windows-1252" || charset == "cp1252") return common::cp1252_to_utf8(bytes);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1") return latin1_to_utf8(bytes);
    throw ServiceError("Resposta em codificação não suportada: " + charset);
}

}  // namespace quilmora::service

/*
 * Turns bytes into padded Base64 and back, passing three bytes or four characters at a time
 * through one 24-bit integer. Both directions share one order of characters: value_of gives the
 * index at which kAlphabet holds the same character. The decoder gives up on the whole text at the
 * first character or padding out of place and hands back no partial result.
 */
#include "common/base64.h"

namespace quilmora::common {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A single leftover byte "M" (77) gives the indices 19 and 16, so the group becomes
        // "TQ==".
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += rest == 2 ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts in the final group only; a '=' in an earlier group reaches value_of and
        // fails there.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // One '=' must be the fourth character, so "AA=A" ends here.
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;
        unsigned n = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int v = value_of(text[i + static_cast<std::size_t>(k)]);
            if (v < 0) return std::nullopt;
            n = n << 6 | static_cast<unsigned>(v);
        }
        // Moves the digits to the top of the 24 bits, so the bytes sit at the same shifts with or
        // without padding.
        n <<= 6 * pad;
        out += static_cast<char>(n >> 16 & 0xFF);
        if (pad < 2) out += static_cast<char>(n >> 8 & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

}  // namespace quilmora::common

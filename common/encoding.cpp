/*
 * Converts text between UTF-8, code points and Windows-1252, and changes the case of ASCII
 * letters. The routines that decode, check, count, cut or convert UTF-8 all step through it with
 * decode_one, so they agree on where a character ends. On a bad sequence decode_one moves one byte
 * on, so their loops always finish and reading resumes at the very next byte. utf8_append is the
 * matching writer.
 */
#include "common/encoding.h"

#include <array>

namespace quilmora::common {
namespace {

// Also the result for a U+FFFD really present in the text, so is_valid_utf8 looks at the bytes
// consumed to tell the two apart.
constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0x9F in Windows-1252.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t cp1252_code_point(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

// The Windows-1252 byte of a code point, or -1 when it has none.
int cp1252_byte(char32_t cp) {
    // 0x80 to 0x9F are left to the table: U+0081 is listed there and gives 0x81, while U+0080 is
    // not and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Decodes one code point starting at `pos`; advances `pos` past it.
char32_t decode_one(std::string_view s, std::size_t& pos) {
    // The caller makes sure that `pos` lies inside the text.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte settles the length, the first payload bits and the smallest code point that
    // needs this length.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2; cp = b0 & 0x1F; min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3; cp = b0 & 0x0F; min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4; cp = b0 & 0x07; min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the text gives one replacement for each byte left: E2 82
    // gives two.
    if (pos + len > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` refuses overlong forms: C0 80 would decode to 0, which is below 0x80. Surrogates and
    // values beyond U+10FFFF are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += len;
    return cp;
}

}  // namespace

void utf8_append(std::string& out, char32_t cp) {
    // Whatever value comes in, the bytes appended are valid UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string utf8_decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) out += decode_one(utf8, pos);
    return out;
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) utf8_append(out, cp);
    return out;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        // A replacement character stands for a bad sequence unless it was
        // written as such.
        if (decode_one(text, pos) == kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::size_t utf8_length(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        decode_one(utf8, pos);
        ++count;
    }
    return count;
}

std::string utf8_left(std::string_view utf8, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < utf8.size(); ++n) decode_one(utf8, pos);
    // Copies the original bytes, so a bad byte before the cut counts as one character but is kept
    // as it is, not replaced.
    return std::string(utf8.substr(0, pos));
}

std::string utf8_to_cp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // A bad byte decodes to U+FFFD, which has no Windows-1252 byte, so it also ends up as '?'.
        const int byte = cp1252_byte(decode_one(utf8, pos));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) utf8_append(out, cp1252_code_point(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252_substitute(std::string_view utf8) {
    return cp1252_to_utf8(utf8_to_cp1252(utf8));
}

std::string upper_ascii(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        // Every byte of a multi-byte character is 0x80 or above, so changing single bytes in this
        // range cannot damage one.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower_ascii(std::string_view utf8) {
    std::string out(utf8);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace quilmora::common

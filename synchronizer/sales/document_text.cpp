#include "synchronizer/sales/document_text.h"

#include <algorithm>
#include <cstdio>

#include "common/encoding.h"
#include "common/text.h"

namespace quilmora::sales {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Advances `pos` past a run of digits; false when there is none.
bool skip_digits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && is_digit(text[pos])) ++pos;
    return pos > start;
}

}  // namespace

std::string Trata_asc_especial(std::string_view strIn) {
    // A bad UTF-8 sequence becomes U+FFFD, as in any pass over whole
    // characters. In valid UTF-8 the three characters are single bytes that no
    // other character contains, so one pass over the bytes replaces them all.
    std::string decoded;
    if (!common::is_valid_utf8(strIn)) {
        decoded = common::utf8_encode(common::utf8_decode(strIn));
        strIn = decoded;
    }
    std::string out;
    out.reserve(strIn.size());
    for (char c : strIn) {
        if (c == '\\') {
            out += '/';
        } else if (c != '\r' && c != '"') {
            out += c;
        }
    }
    return out;
}

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_json_string(out, text);
    return out;
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    // Most values need no escape at all: printable ASCII goes in as it is.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += text;
        out += '"';
        return;
    }
    for (char32_t cp : common::utf8_decode(text)) {
        switch (cp) {
            case U'"': out += "\\\""; break;
            case U'\\': out += "\\\\"; break;
            case U'\b': out += "\\b"; break;
            case U'\f': out += "\\f"; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            case U'\t': out += "\\t"; break;
            default:
                if (cp < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
                    out += buf;
                } else {
                    common::utf8_append(out, cp);
                }
        }
    }
    out += '"';
}

bool is_json_number(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') ++pos;
    // The whole part is a single 0 or digits without a leading zero.
    if (pos < text.size() && text[pos] == '0') {
        ++pos;
    } else if (!skip_digits(text, pos)) {
        return false;
    }
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        if (!skip_digits(text, pos)) return false;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (!skip_digits(text, pos)) return false;
    }
    return pos == text.size();
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace quilmora::sales

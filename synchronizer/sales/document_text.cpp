#include "synchronizer/sales/document_text.h"

#include <cstdio>

#include "common/encoding.h"
#include "common/text.h"

namespace sales {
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
    std::string out = zel::TrocaLetra(strIn, "\\", "/");
    out = zel::TrocaLetra(out, "\r", "");
    return zel::TrocaLetra(out, "\"", "");
}

std::string json_string(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char32_t cp : zel::utf8_decode(text)) {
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
                    zel::utf8_append(out, cp);
                }
        }
    }
    out += '"';
    return out;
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

std::string bare_member(std::string_view name, std::string_view value, bool last) {
    std::string line = json_string(name);
    line += ':';
    line += value;
    if (!last) line += ',';
    return line;
}

std::string quoted_member(std::string_view name, std::string_view text, bool last) {
    return bare_member(name, json_string(text), last);
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace sales

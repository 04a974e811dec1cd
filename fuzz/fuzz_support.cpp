/*
 * Cuts fuzzer input and caret lines into texts, reads amounts, and ends the process on a broken
 * property.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "common/encoding.h"

namespace quilmora::fuzzing {

Texts::Texts(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = input.find('\f', start);
        // The text after the last form feed is kept even when empty: "a\f" gives "a" and "", and
        // empty input gives one empty text.
        texts_.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

const std::string& Texts::operator[](std::size_t index) const {
    // Static, so the reference returned for an index past the end stays valid.
    static const std::string empty;
    return index < texts_.size() ? texts_[index] : empty;
}

double amount(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string caret_field(std::string_view line, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = line.find('^', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    // Without a further caret, npos less `start` still exceeds the rest, so substr runs to the
    // end: field 1 of "a^b" is "b".
    return std::string(line.substr(start, line.find('^', start) - start));
}

std::string as_json_reads(const std::string& text) { return common::utf8_encode(common::utf8_decode(text)); }

void finding(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "\n*** %s\n%s\n", what.c_str(), detail.c_str());
    std::abort();
}

}  // namespace quilmora::fuzzing

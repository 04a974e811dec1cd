#pragma once
// What the fuzz targets share: an input cut into several texts, amounts read
// from text, and the way a broken property is reported.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmora::fuzzing {

// An input holding several texts separated by form feeds ("\f"). A text the
// input does not reach reads as empty.
class Texts {
public:
    Texts(const std::uint8_t* data, std::size_t size);
    const std::string& operator[](std::size_t index) const;
    std::size_t count() const { return texts_.size(); }

private:
    std::vector<std::string> texts_;
};

// Any double the C library reads from the text ("12.5", "-0", "1e308",
// "nan", "-inf", "0x1p-1074"); 0 for an empty text or one that starts with no
// number.
double amount(const std::string& text);

// The `index`-th (from 0) of the "^"-separated fields of a line; empty when
// the line has fewer.
std::string caret_field(std::string_view line, std::size_t index);

// The text as the JSON text of a document carries it once parsed: every byte
// that is not valid UTF-8 replaced by U+FFFD.
std::string as_json_reads(const std::string& text);

// Reports a broken property with the values that broke it and aborts, so that
// libFuzzer records the input as a crash.
[[noreturn]] void finding(const std::string& what, const std::string& detail = {});
inline void require(bool holds, const std::string& what, const std::string& detail = {}) {
    if (!holds) finding(what, detail);
}

}  // namespace quilmora::fuzzing

#pragma once
// Text forms shared by the movement and closing documents.

#include <string>
#include <string_view>
#include <vector>

namespace quilmora::sales {

// A description as the documents carry it: every backslash turned into "/",
// every carriage return and every double quote removed. Nothing else changes.
std::string Trata_asc_especial(std::string_view strIn);

// The text as a JSON string: between double quotes, with the double quote,
// the backslash and every control character escaped. Other characters are
// kept as they are (UTF-8); a byte that is not valid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view text);
// The same, written at the end of `out`.
void append_json_string(std::string& out, std::string_view text);

// Whether the text is a number as JSON writes it (-0.5, 12, 1E-6), which is
// what a bare value must be to keep the document well formed.
bool is_json_number(std::string_view text);

// The lines of a text whose lines end in CR LF; a line break at the very end
// makes no extra line, and an empty text has no line. A lone CR or LF stays
// inside its line. The lines are views into `text`, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace quilmora::sales

#pragma once
// Text forms shared by the movement and closing documents.

#include <string>
#include <string_view>
#include <vector>

namespace sales {

// A description as the documents carry it: every backslash turned into "/",
// every carriage return and every double quote removed. Nothing else changes.
std::string Trata_asc_especial(std::string_view strIn);

// The text as a JSON string: between double quotes, with the double quote,
// the backslash and every control character escaped. Other characters are
// kept as they are (UTF-8); a byte that is not valid UTF-8 becomes U+FFFD.
std::string json_string(std::string_view text);

// Whether the text is a number as JSON writes it (-0.5, 12, 1E-6), which is
// what a bare value must be to keep the document well formed.
bool is_json_number(std::string_view text);

// A member line: the name in double quotes, a colon and the value, followed by
// "," unless it is the object's last member.
std::string bare_member(std::string_view name, std::string_view value, bool last = false);
// The same with the value written as a JSON string.
std::string quoted_member(std::string_view name, std::string_view text, bool last = false);

// The lines of a text whose lines end in CR LF; a line break at the very end
// makes no extra line, and an empty text has no line. A lone CR or LF stays
// inside its line.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace sales

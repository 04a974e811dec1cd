#pragma once
// Text inside the program is UTF-8. The ERP, the settings file, the log files
// and the service's answer bodies speak Windows-1252; these routines convert
// between the two and let the other routines work on whole characters.

#include <string>
#include <string_view>

namespace quilmora::common {

// Decodes UTF-8 into code points. A byte that does not start a valid sequence
// becomes U+FFFD, so no input is ever rejected or split mid-character.
std::u32string utf8_decode(std::string_view utf8);
std::string utf8_encode(std::u32string_view text);
void utf8_append(std::string& out, char32_t cp);

// Whether the text is valid UTF-8, so that decoding and encoding it again
// changes nothing.
bool is_valid_utf8(std::string_view text);

// Number of characters (code points) in a UTF-8 text.
std::size_t utf8_length(std::string_view utf8);
// The first `count` characters of a UTF-8 text.
std::string utf8_left(std::string_view utf8, std::size_t count);

// UTF-8 -> Windows-1252 bytes; characters outside Windows-1252 become '?'.
std::string utf8_to_cp1252(std::string_view utf8);
// Windows-1252 bytes -> UTF-8. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value,
// as Windows does, so every byte sequence round-trips.
std::string cp1252_to_utf8(std::string_view bytes);

// Replaces the characters that Windows-1252 cannot hold by '?', keeping UTF-8.
std::string cp1252_substitute(std::string_view utf8);

// Upper case for the letters a to z only; every other character is kept.
std::string upper_ascii(std::string_view utf8);
std::string lower_ascii(std::string_view utf8);

}  // namespace quilmora::common

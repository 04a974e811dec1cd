#pragma once
// Base64 with the standard alphabet, "=" padding and no line breaks.

#include <optional>
#include <string>
#include <string_view>

namespace quilmora::common {

std::string base64_encode(std::string_view bytes);
// The decoded bytes, or nothing when the text is not valid padded Base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace quilmora::common

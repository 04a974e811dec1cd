#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quilmora::erp {

// A statement parameter: UTF-8 text, which the server converts to the type
// the statement gives it, or nothing for NULL.
using Parameter = std::optional<std::string>;
using Parameters = std::vector<Parameter>;

// Parameters from plain texts, none of them NULL.
inline Parameters text_parameters(const std::vector<std::string>& values) {
    return Parameters(values.begin(), values.end());
}

}  // namespace quilmora::erp

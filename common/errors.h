#pragma once

#include <stdexcept>
#include <string>

namespace quilmora::common {

// A text that cannot be read as the number or date a routine expects.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quilmora::common

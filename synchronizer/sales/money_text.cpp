#include "synchronizer/sales/money_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace sales {
namespace {

constexpr int kSignificantDigits = 15;

// Adds one to a text of decimal digits, growing it when every digit is a 9.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

}  // namespace

std::string format_vlr_quil(std::string_view strformat, double vlrIn) {
    if (strformat.find_first_not_of('0') != std::string_view::npos) {
        throw std::invalid_argument("format_vlr_quil: decimals pattern '" + std::string(strformat) +
                                    "' is not a run of zeros");
    }
    if (!std::isfinite(vlrIn)) throw std::invalid_argument("format_vlr_quil: value is not a finite number");
    const int decimals = static_cast<int>(strformat.size());

    // d.dddddddddddddde±x: the value's 15 significant digits and its exponent.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(vlrIn), std::chars_format::scientific,
                                       kSignificantDigits - 1);
    const std::string sci(buf, written.ptr);
    const std::size_t e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const std::string significant = sci.substr(0, 1) + sci.substr(2, e - 2);

    // The digits of |value| × 10^decimals, rounded half away from zero.
    const int kept = exponent + 1 + decimals;
    std::string scaled;
    if (kept >= kSignificantDigits) {
        scaled = significant + std::string(static_cast<std::size_t>(kept - kSignificantDigits), '0');
    } else if (kept >= 0) {
        scaled = significant.substr(0, static_cast<std::size_t>(kept));
        if (significant[static_cast<std::size_t>(kept)] >= '5') increment(scaled);
    }
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1) {
        scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
    }

    const bool zero = scaled.find_first_not_of('0') == std::string::npos;
    std::string out = vlrIn < 0 && !zero ? "-" : "";
    out += scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) out += "." + scaled.substr(scaled.size() - static_cast<std::size_t>(decimals));
    return out;
}

}  // namespace sales

#include "synchronizer/sales/money_text.h"

#include "common/numbers.h"

#include <cmath>
#include <optional>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace quilmora::sales {
namespace {

// Adds one to a run of decimal digits, in place; false when every digit was
// a 9 (they are all 0 then, and the caller puts a 1 in front).
bool increment(char* first, char* last) {
    for (char* it = last; it != first;) {
        --it;
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

// A run of digits read as a number with `decimals` decimals, written with at
// least one integer digit and its point; the minus sign only when asked for
// and the digits are not all zero, so nothing is ever written as "-0.00".
std::string point_text(std::string digits, int decimals, bool negative) {
    if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    }
    std::string out;
    out.reserve(digits.size() + 2);
    if (negative && digits.find_first_not_of('0') != std::string::npos) out += '-';
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    out.append(digits, 0, whole);
    if (decimals > 0) {
        out += '.';
        out.append(digits, whole, std::string::npos);
    }
    return out;
}

// The usual amount is the double nearest to a number of cents (a NUMERIC
// column, a rounded sum). Its 15-digit decimal form is then that number
// itself, with nothing to round: the cents are the answer. Nothing when the
// value is not such a double.
std::optional<long long> exact_units(double value, int decimals) {
    if (decimals > 6) return std::nullopt;
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 1e14)) return std::nullopt;
    const long long units = std::llround(scaled);
    if (static_cast<double>(units) / scale != value) return std::nullopt;
    return units;
}

}  // namespace

std::string format_vlr_quil(std::string_view strformat, double vlrIn) {
    if (strformat.find_first_not_of('0') != std::string_view::npos) {
        throw std::invalid_argument("format_vlr_quil: decimals pattern '" + std::string(strformat) +
                                    "' is not a run of zeros");
    }
    if (!std::isfinite(vlrIn)) throw std::invalid_argument("format_vlr_quil: value is not a finite number");
    const int decimals = static_cast<int>(strformat.size());
    if (const auto units = exact_units(vlrIn, decimals)) {
        return point_text(std::to_string(*units < 0 ? -*units : *units), decimals, *units < 0);
    }
    constexpr int kSignificant = common::SignificantDigits::kCount;
    const common::SignificantDigits s = common::significant_digits(vlrIn);

    // The digits of |value| × 10^decimals, rounded half away from zero.
    std::string digits;
    const int kept = s.exponent + 1 + decimals;
    if (kept >= kSignificant) {
        digits.assign(s.digits, kSignificant);
        digits.append(static_cast<std::size_t>(kept - kSignificant), '0');
    } else if (kept >= 0) {
        digits.assign(s.digits, static_cast<std::size_t>(kept));
        if (s.digits[kept] >= '5' && !increment(digits.data(), digits.data() + digits.size())) {
            digits.insert(digits.begin(), '1');
        }
    }
    return point_text(std::move(digits), decimals, vlrIn < 0);
}

}  // namespace quilmora::sales

/*
 * Rounds doubles, writes them as text with a decimal point and reads decimal text back.
 * Formata_Valor_para_Sql gets its digits and power of ten from significant_digits and then only
 * places the point and the zeros. Both directions use to_chars and from_chars, which ignore the
 * locale.
 */
#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "common/errors.h"

namespace quilmora::common {

// Ties go to the even neighbour: 0.125 with 2 decimals becomes 12.5, then 12, and ends as 0.12.
// With Decimais zero or negative both loops are skipped and the value is rounded to a whole
// number.
double RoundZEL(double ValorIn, int Decimais) {
    double value = ValorIn;
    for (int i = 0; i < Decimais; ++i) value *= 10;
    // nearbyint follows the current rounding mode, which is ties-to-even. A
    // value beyond 2^53 is whole already, and beyond 2^63 it would not fit the
    // 64-bit integer the rounding goes through, so it is kept as it is.
    if (std::fabs(value) < 9.2e18) value = static_cast<double>(static_cast<long long>(std::nearbyint(value)));
    for (int i = 0; i < Decimais; ++i) value /= 10;
    return value;
}

// The value must be finite, as the text of an infinity or NaN has no exponent to find;
// Formata_Valor_para_Sql handles those first. The sign is dropped here and left to the caller.
SignificantDigits significant_digits(double value) {
    // d.dddddddddddddde±x
    char sci[64];
    const auto written = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific,
                                       SignificantDigits::kCount - 1);
    char* e = std::find(sci, written.ptr, 'e');
    SignificantDigits result{};
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, result.exponent);
    result.digits[0] = sci[0];
    std::copy(sci + 2, e, result.digits + 1);
    return result;
}

std::string Formata_Valor_para_Sql(double ValorIn) {
    if (std::isnan(ValorIn)) return "NAN";
    if (std::isinf(ValorIn)) return ValorIn > 0 ? "INF" : "-INF";
    if (ValorIn == 0) return "0";

    const SignificantDigits s = significant_digits(ValorIn);
    std::size_t count = SignificantDigits::kCount;
    while (count > 1 && s.digits[count - 1] == '0') --count;  // no trailing zeros
    const std::string_view digits(s.digits, count);

    std::string out;
    out.reserve(24);
    if (ValorIn < 0) out += '-';
    // Very large and very small values take the exponent form: 1.5e20 gives "1.5E20" and 0.000001
    // gives "1E-6".
    if (s.exponent >= 15 || std::fabs(ValorIn) < 0.00001) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(s.exponent);
    } else if (s.exponent < 0) {
        out += "0.";
        // 0.05 has the exponent -2, so one zero goes between the point and the 5.
        out.append(static_cast<std::size_t>(-s.exponent - 1), '0');
        out += digits;
    } else {
        const auto int_len = static_cast<std::size_t>(s.exponent + 1);
        // 1500 has the digits "15" and int_len 4, so two zeros are added; 12.5 has "125" and
        // int_len 2, so the point goes after "12".
        if (count <= int_len) {
            out += digits;
            out.append(int_len - count, '0');
        } else {
            out += digits.substr(0, int_len);
            out += '.';
            out += digits.substr(int_len);
        }
    }
    return out;
}

double parse_decimal(const std::string& text) {
    std::string normal;
    normal.reserve(text.size());
    bool seen_digit = false;
    bool seen_separator = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '-' || c == '+') && i == 0) {
            normal += c;
        } else if (c >= '0' && c <= '9') {
            seen_digit = true;
            normal += c;
        } else if ((c == ',' || c == '.') && !seen_separator) {
            seen_separator = true;
            normal += '.';
        } else {
            // Clearing the flag makes the test below throw, however many digits came before.
            seen_digit = false;
            break;
        }
    }
    if (!seen_digit || normal.size() != text.size()) {
        throw ConversionError("'" + text + "' não é um número válido");
    }
    double value = 0;
    const char* begin = normal.c_str() + (normal[0] == '+' ? 1 : 0);
    // A number too large for a double is reported here too and throws like malformed text.
    if (std::from_chars(begin, normal.c_str() + normal.size(), value).ec != std::errc()) {
        throw ConversionError("'" + text + "' não é um número válido");
    }
    return value;
}

}  // namespace quilmora::common

#pragma once
// Zero padding, rounding and decimal text of numbers as the ERP and the
// service expect them.

#include <cstdint>
#include <string>

namespace quilmora::common {

// Scales by ten `Decimais` times, rounds to the nearest whole number with ties
// to the even one, and scales back, all in doubles.
double RoundZEL(double ValorIn, int Decimais);

// The magnitude of a finite value to 15 significant digits, rounded to the
// nearest: the digits without a point, and the power of ten of the first one
// (12.5 gives 125000000000000 and 1).
struct SignificantDigits {
    static constexpr int kCount = 15;
    char digits[kCount];
    int exponent;
};
SignificantDigits significant_digits(double value);

// Shortest decimal text with up to 15 significant digits, a point as decimal
// separator, no grouping, no trailing zeros; magnitudes of 1E15 or more and
// below 0.00001 in exponent form ("1E20").
std::string Formata_Valor_para_Sql(double ValorIn);

// Reads a decimal number written with a comma or a point as the decimal
// separator and no grouping ("12,50", "12.5", "-3"); throws ConversionError for
// anything else, an empty text included.
double parse_decimal(const std::string& text);

}  // namespace quilmora::common

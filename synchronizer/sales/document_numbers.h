#pragma once
// Reading and rounding the amounts of a movement document. Errors are raised
// without the receipt; the builders name it (with_receipt).

#include <string>
#include <string_view>

namespace quilmora::sales {

// A number field of a payment text or receipt copy, with a point or a comma as
// decimal separator. DocumentError naming `what` when it is not a number.
double read_amount(std::string_view text, const std::string& what);

// RoundZEL(value, 2). DocumentError for a value beyond 1E15 (or not a number):
// a double cannot hold the cents of such an amount.
double round_cents(double value);

// format_vlr_quil with two decimals; DocumentError beyond 1E15, as round_cents.
std::string money(double value);

// The text as an error message quotes it: escaped, and cut after 40 characters.
std::string quote_for_error(std::string_view text);

}  // namespace quilmora::sales

/*
 * Turns amount text into doubles and doubles into money text, reporting bad data as a
 * DocumentError. Rounding and writing both pass through within_limit first, while read_amount sets
 * no limit on the number it parses.
 */
#include "synchronizer/sales/document_numbers.h"

#include <cmath>

#include "common/encoding.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/money_text.h"

namespace quilmora::sales {
namespace {

constexpr double kLargestAmount = 1E15;
constexpr std::size_t kErrorTextLength = 40;

// A double holds the cents of an amount only below 1E15.
double within_limit(double value) {
    // Written as a negation so that NaN, for which the comparison is false, is refused along with
    // infinities and 1E15 itself.
    if (!(std::fabs(value) < kLargestAmount)) {
        throw DocumentError({}, "valor " + common::Formata_Valor_para_Sql(value) + " fora do limite");
    }
    return value;
}

}  // namespace

double read_amount(std::string_view text, const std::string& what) {
    try {
        return common::parse_decimal(std::string(text));
    } catch (const common::ConversionError&) {
        throw DocumentError({}, what + " " + quote_for_error(text) + " não é um número");
    }
}

double round_cents(double value) { return common::RoundZEL(within_limit(value), 2); }

std::string money(double value) { return format_vlr_quil("00", within_limit(value)); }

std::string quote_for_error(std::string_view text) {
    // The length is measured before escaping, so the quoted form can exceed 40 characters.
    const bool cut = common::utf8_length(text) > kErrorTextLength;
    return json_string(common::utf8_left(text, kErrorTextLength)) + (cut ? "..." : "");
}

}  // namespace quilmora::sales

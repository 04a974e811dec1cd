#pragma once

#include <string_view>

#include "synchronizer/sales/document.h"
#include "synchronizer/sales/rows.h"

namespace quilmora::sales {

// The movement document of a cancelled receipt, built from its receipt copy.
// `strOper` is empty for the first pass (the sale itself: "numero" as it is,
// "cancelacion" false) and "-" for the second (the cancellation: "numero"
// with a minus sign, "cancelacion" true). No change is taken off the payments.
//
// The receipt copy (MEMO_QUIL) has CR LF lines: line 0 the date-time as the
// service writes it, lines 1 and 2 unused, from line 3 one item per line up to
// the line FIMITENS, and the totals two lines below it. Item fields, "^"
// separated: product code, barcode, description, quantity (written as it is),
// unit price, amount after the item discount, item discount. Totals fields:
// discount, surcharge, total, customer document, payment form name. A field
// missing from a line reads as empty text.
//
// Throws DocumentError naming the receipt when there is no totals line, a
// number field is not a number, the quantity is not a JSON number, an item
// with a discount has quantity 0, or the payment text cannot be read.
Document gera_json_venda_delete(const CancellationRecord& record, std::string_view strOper);

}  // namespace quilmora::sales

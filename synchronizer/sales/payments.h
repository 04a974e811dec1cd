#pragma once
// The payment list of a movement document.

#include <string_view>

#include "synchronizer/sales/document.h"

namespace quilmora::sales {

// Appends one payment object per line of the payment text `strformasIn`
// (lines "name^amount" separated by CR LF; the amount with a point or a comma
// as decimal separator). The change `vlrTrocoIn` is taken off the first
// payment that exceeds it, once. An empty text appends nothing.
// Throws DocumentError (without the receipt, which the caller names) when an
// amount is not a number; `doc` is then left as it was.
void gera_json_Forma_pgto(Document& doc, std::string_view strformasIn, double vlrTrocoIn);

// Appends the one payment of a receipt without payment text: `valor` under the
// payment form name `nomedaForma`, whatever the name holds (a "^" or a line
// break in it is part of the name, not a second field or payment).
// Throws DocumentError, as gera_json_Forma_pgto, for an amount beyond what
// cents can hold; `doc` is then left as it was.
void gera_json_pagamento_unico(Document& doc, std::string_view nomedaForma, double valor);

}  // namespace quilmora::sales

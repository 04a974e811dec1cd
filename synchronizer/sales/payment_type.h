#pragma once

#include <string_view>

namespace quilmora::sales {

// The service's payment type of a payment form name: the first of these that
// the name contains (letters a to z compared without regard to case) decides:
// "Credito", "Crédito" or "10" → 10; "Debito", "Débito" or "13" → 13;
// "Cheque" → 11; "11" → 11; anything else 9.
int codigo_tipo_pago(std::string_view nomedaForma);

}  // namespace quilmora::sales

#pragma once

#include <vector>

#include "synchronizer/sales/document.h"
#include "synchronizer/sales/rows.h"

namespace quilmora::sales {

// The movement document of a finished sale receipt and its items (in item
// order). Without payment text the receipt is paid whole under FORMA_PAG.
// Throws DocumentError naming the receipt when it cannot be built.
Document gera_json_venda(const SaleReceipt& receipt, const std::vector<SaleItem>& items);

}  // namespace quilmora::sales

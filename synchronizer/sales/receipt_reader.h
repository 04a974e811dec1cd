#pragma once
// Reads the receipt and cancellation rows of the ERP's queries into the plain
// rows the documents are built from.

#include <optional>
#include <string>
#include <vector>

#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/sales/rows.h"

namespace sales {

// The columns that name one receipt row for its write-back. The company is
// part of the name whatever the company option says: the same receipt number,
// register and day may exist under two companies.
struct RowKey {
    long long nro_cupom = 0;
    long long nro_cx = 0;
    zel::Date data_cupom;
    std::optional<long long> cod_emp;  // nothing when the ERP left it NULL
};

RowKey le_chave(const erp::Query& query);
// The current row of qryCupom.
SaleReceipt le_cupom(const erp::Query& qryCupom);
// The items of a receipt, in item order, read with qryItensCupom.
std::vector<SaleItem> le_itens(erp::TdtmApi& dtm, const RowKey& receipt);
// The current row of qryCupomDelete.
CancellationRecord le_cancelamento(const erp::Query& qryCupomDelete);

}  // namespace sales

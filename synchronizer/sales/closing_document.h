#pragma once

#include "synchronizer/sales/document.h"
#include "synchronizer/sales/rows.h"

namespace quilmora::sales {

// The daily closing of one register and day: the day's sales total, the
// number of movements (sales and cancellations), the cancellations' total and
// number, and the day as AAAA-MM-DD.
Document closing_document(const ClosingTotals& totals);

}  // namespace quilmora::sales

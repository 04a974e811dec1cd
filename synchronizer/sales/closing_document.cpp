/*
 * Writes one register's totals for a day as a flat JSON object, amounts through money() and counts
 * through a number formatter that takes a double.
 */
#include "synchronizer/sales/closing_document.h"

#include "common/numbers.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"

namespace quilmora::sales {

Document closing_document(const ClosingTotals& totals) {
    const auto count = [](long long n) { return common::Formata_Valor_para_Sql(static_cast<double>(n)); };
    Document doc;
    doc.add("{");
    doc.bare("montoVentaLiquida", money(totals.vendas));
    // Cancellations count as movements too: 10 sales and 2 cancellations give 12.
    doc.bare("cantidadMovimientos", count(totals.nroVendas + totals.nroCancela));
    doc.bare("montoCancelaciones", money(totals.Cancela));
    doc.bare("cantidadCancelaciones", count(totals.nroCancela));
    doc.quoted("fechaVentas", common::Formata_Data(common::DateTime{totals.day, {}}, "AAAA-MM-DD"), true);
    doc.add("}");
    return doc;
}

}  // namespace quilmora::sales

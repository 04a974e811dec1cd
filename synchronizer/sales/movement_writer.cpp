/*
 * Writes one movement as JSON text, appended piece by piece to a single document. The constructor
 * opens the object and its item list, add_totals closes that list and opens the payment list, and
 * finish closes what remains. Item discounts accumulate on the way and are read by add_totals, so
 * the items must come first. An error can leave a member list half written, so the writer cannot
 * be continued after one.
 */
#include "synchronizer/sales/movement_writer.h"

#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/payments.h"

namespace quilmora::sales {

MovementWriter::MovementWriter(std::string_view fecha, std::string_view numero, std::size_t expected_bytes) {
    doc_.reserve(expected_bytes);
    doc_.add("{");
    doc_.quoted("fecha", fecha);
    doc_.quoted("numero", numero);
    doc_.add("\"detalles\":[");
}

void MovementWriter::add_item(const MovementItem& item) {
    ++itemNumber_;
    const std::string which = "item " + std::to_string(itemNumber_);
    // The quantity goes into the document as it is written, so it must be a
    // JSON number: "1,5" or "1}" would break the document or add to it.
    if (!is_json_number(item.cantidad)) {
        throw DocumentError({}, which + ", quantidade " + quote_for_error(item.cantidad) + " não é um número JSON");
    }
    doc_.add(addVirgula_ + "{");
    doc_.quoted("codigoArticulo", item.codigoArticulo);
    doc_.quoted("codigoBarras", item.codigoBarras);
    doc_.quoted("descripcionArticulo", Trata_asc_especial(item.descripcion));
    doc_.bare("cantidad", item.cantidad);
    if (item.discount > 0) {
        if (item.quantity == 0) throw DocumentError({}, which + " tem desconto e quantidade 0");
        // The unit price before discount is worked back from the amounts, and item.unitPrice is
        // not used: amount 9.00, discount 1.00 and quantity 2 give 10.00 / 2 = 5.00. The quantity
        // was checked above because it divides here.
        const double subTotal = round_cents(item.amount + item.discount);
        const double vlrUnitCalculado = round_cents(subTotal / item.quantity);
        doc_.bare("importeUnitario", money(vlrUnitCalculado));
        doc_.bare("importe", money(item.amount));
        doc_.bare("descuento", money(item.discount));
        // Rounding after each addition keeps binary fractions from building up: 0.10 and then 0.20
        // are kept as 0.30.
        soma_os_descontos_ = round_cents(soma_os_descontos_ + item.discount);
    } else {
        // A negative discount also comes here: it is written as 0.00 and stays out of the sum.
        doc_.bare("importeUnitario", money(item.unitPrice));
        doc_.bare("importe", money(item.amount));
        doc_.bare("descuento", "0.00");
    }
    doc_.bare("recargo", "0.00", true);
    doc_.add("}");
    // Empty until the first item is complete, so a comma precedes the second and later items only.
    addVirgula_ = ",";
}

void MovementWriter::add_totals(const MovementTotals& totals, bool cancelacion) {
    doc_.add("],");
    doc_.bare("descuentoTotal", money(totals.discount + soma_os_descontos_));
    doc_.bare("recargoTotal", money(totals.surcharge));
    doc_.quoted("codigoMoneda", "986");
    doc_.bare("cotizacion", "1.00");
    doc_.bare("total", money(totals.total));
    if (totals.documentoCliente.empty()) {
        doc_.bare("documentoCliente", "null");
    } else {
        doc_.quoted("documentoCliente", totals.documentoCliente);
    }
    doc_.bare("cancelacion", cancelacion ? "true" : "false");
    doc_.add("\"pagos\":[");
}

void MovementWriter::add_payments(std::string_view paymentText, double change, std::string_view formName,
                                  double total) {
    if (!paymentText.empty()) {
        gera_json_Forma_pgto(doc_, paymentText, change);
    } else {
        // The change plays no part here, since the single payment carries the receipt's total.
        gera_json_pagamento_unico(doc_, formName, total);
    }
}

Document MovementWriter::finish() {
    doc_.add("]");
    doc_.add("}");
    // A member is not moved by a plain return; the explicit move hands the text over, and the
    // writer is spent afterwards.
    return std::move(doc_);
}

}  // namespace quilmora::sales

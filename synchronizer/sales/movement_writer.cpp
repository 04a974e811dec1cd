#include "synchronizer/sales/movement_writer.h"

#include "common/numbers.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/payments.h"

namespace sales {

MovementWriter::MovementWriter(std::string_view fecha, std::string_view numero) {
    doc_.add("{");
    doc_.add(quoted_member("fecha", fecha));
    doc_.add(quoted_member("numero", numero));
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
    doc_.add(quoted_member("codigoArticulo", item.codigoArticulo));
    doc_.add(quoted_member("codigoBarras", item.codigoBarras));
    doc_.add(quoted_member("descripcionArticulo", Trata_asc_especial(item.descripcion)));
    doc_.add(bare_member("cantidad", item.cantidad));
    if (item.discount > 0) {
        if (item.quantity == 0) throw DocumentError({}, which + " tem desconto e quantidade 0");
        const double subTotal = round_cents(item.amount + item.discount);
        const double vlrUnitCalculado = round_cents(subTotal / item.quantity);
        doc_.add(bare_member("importeUnitario", money(vlrUnitCalculado)));
        doc_.add(bare_member("importe", money(item.amount)));
        doc_.add(bare_member("descuento", money(item.discount)));
        soma_os_descontos_ = round_cents(soma_os_descontos_ + item.discount);
    } else {
        doc_.add(bare_member("importeUnitario", money(item.unitPrice)));
        doc_.add(bare_member("importe", money(item.amount)));
        doc_.add(bare_member("descuento", "0.00"));
    }
    doc_.add(bare_member("recargo", "0.00", true));
    doc_.add("}");
    addVirgula_ = ",";
}

void MovementWriter::add_totals(const MovementTotals& totals, bool cancelacion) {
    doc_.add("],");
    doc_.add(bare_member("descuentoTotal", money(totals.discount + soma_os_descontos_)));
    doc_.add(bare_member("recargoTotal", money(totals.surcharge)));
    doc_.add(quoted_member("codigoMoneda", "986"));
    doc_.add(bare_member("cotizacion", "1.00"));
    doc_.add(bare_member("total", money(totals.total)));
    doc_.add(totals.documentoCliente.empty() ? bare_member("documentoCliente", "null")
                                             : quoted_member("documentoCliente", totals.documentoCliente));
    doc_.add(bare_member("cancelacion", cancelacion ? "true" : "false"));
    doc_.add("\"pagos\":[");
}

void MovementWriter::add_payments(std::string_view paymentText, double change, std::string_view formName,
                                  double total) {
    if (!paymentText.empty()) {
        gera_json_Forma_pgto(doc_, paymentText, change);
    } else {
        gera_json_Forma_pgto(doc_, std::string(formName) + "^" + zel::Formata_Valor_para_Sql(total), 0);
    }
}

Document MovementWriter::finish() {
    doc_.add("]");
    doc_.add("}");
    return std::move(doc_);
}

}  // namespace sales

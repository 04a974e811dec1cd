/*
 * Forms the objects inside a movement's payment list, whose brackets the caller writes. Both
 * public functions build in a separate Document through add_payment and append it only when
 * complete, so the two kinds of receipt get identical members.
 */
#include "synchronizer/sales/payments.h"

#include <string>

#include "common/text.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/payment_type.h"

namespace quilmora::sales {
namespace {

// One payment object, after "," unless it is the first of its list.
void add_payment(Document& payments, bool first, std::string_view nomedaForma, double valor) {
    payments.add(first ? "{" : ",{");
    payments.bare("codigoTipoPago", std::to_string(codigo_tipo_pago(nomedaForma)));
    payments.quoted("codigoMoneda", "986");
    payments.bare("importe", money(valor));
    payments.bare("cotizacion", "1.00");
    payments.bare("documentoCliente", "null");
    payments.bare("bin", "null");
    payments.bare("ultimosDigitosTarjeta", "null");
    payments.bare("numeroAutorizacion", "null");
    payments.bare("codigoTarjeta", "null", true);
    payments.add("}");
}

}  // namespace

void gera_json_Forma_pgto(Document& doc, std::string_view strformasIn, double vlrTrocoIn) {
    // Built aside so that a bad line leaves the document untouched.
    Document payments;
    double troco = vlrTrocoIn;
    int lineNumber = 0;
    for (std::string_view line : split_lines(strformasIn)) {
        ++lineNumber;
        const std::string nomedaForma = common::StringDelimitador(line, "^", "Inicio");
        double vlrDaFormaFlt = read_amount(common::StringDelimitador(line, "^", "Resto"),
                                           "linha de pagamento " + std::to_string(lineNumber) + ", valor");
        // With change 5.00 and payments 3.00 and 20.00, the first stays 3.00 and the second
        // becomes 15.00. A payment equal to the change is passed over, so none is reduced to zero;
        // if no payment exceeds the change, all keep their amounts. Setting troco to 0 stops
        // further deductions.
        if (troco > 0 && vlrDaFormaFlt > troco) {
            vlrDaFormaFlt = round_cents(vlrDaFormaFlt - troco);
            troco = 0;
        }
        add_payment(payments, lineNumber == 1, nomedaForma, vlrDaFormaFlt);
    }
    doc.append(payments);
}

void gera_json_pagamento_unico(Document& doc, std::string_view nomedaForma, double valor) {
    Document payment;
    add_payment(payment, true, nomedaForma, valor);
    doc.append(payment);
}

}  // namespace quilmora::sales

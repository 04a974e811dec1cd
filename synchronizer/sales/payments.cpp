#include "synchronizer/sales/payments.h"

#include <string>

#include "common/text.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/payment_type.h"

namespace sales {

void gera_json_Forma_pgto(Document& doc, std::string_view strformasIn, double vlrTrocoIn) {
    // Built aside so that a bad line leaves the document untouched.
    Document payments;
    double troco = vlrTrocoIn;
    std::string addVirgulaPgto;
    int lineNumber = 0;
    for (const std::string& line : split_lines(strformasIn)) {
        ++lineNumber;
        const std::string nomedaForma = zel::StringDelimitador(line, "^", "Inicio");
        double vlrDaFormaFlt = read_amount(zel::StringDelimitador(line, "^", "Resto"),
                                           "linha de pagamento " + std::to_string(lineNumber) + ", valor");
        if (troco > 0 && vlrDaFormaFlt > troco) {
            vlrDaFormaFlt = round_cents(vlrDaFormaFlt - troco);
            troco = 0;
        }
        payments.add(addVirgulaPgto + "{");
        payments.bare("codigoTipoPago", std::to_string(codigo_tipo_pago(nomedaForma)));
        payments.quoted("codigoMoneda", "986");
        payments.bare("importe", money(vlrDaFormaFlt));
        payments.bare("cotizacion", "1.00");
        payments.bare("documentoCliente", "null");
        payments.bare("bin", "null");
        payments.bare("ultimosDigitosTarjeta", "null");
        payments.bare("numeroAutorizacion", "null");
        payments.bare("codigoTarjeta", "null", true);
        payments.add("}");
        addVirgulaPgto = ",";
    }
    doc.append(payments);
}

}  // namespace sales

#include "synchronizer/sales/payment_type.h"

#include "common/text.h"

namespace quilmora::sales {

int codigo_tipo_pago(std::string_view nomedaForma) {
    // Tried in this order; the first word the name contains gives the type.
    static const struct {
        std::string_view word;
        int code;
    } kWords[] = {
        {"Credito", 10}, {"Crédito", 10}, {"10", 10},  //
        {"Debito", 13},  {"Débito", 13},  {"13", 13},  //
        {"Cheque", 11},  {"11", 11},
    };
    for (const auto& entry : kWords) {
        if (common::Tem_Palavra_no_Texto(entry.word, nomedaForma)) return entry.code;
    }
    return 9;
}

}  // namespace quilmora::sales

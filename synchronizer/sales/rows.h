#pragma once
// The ERP values the documents are built from, as plain rows. A null number
// reads as 0 and a null text as empty; text is UTF-8.

#include <string>

#include "common/dates.h"

namespace quilmora::sales {

// A finished sale receipt (cupom_fiscal) with its payment text.
struct SaleReceipt {
    long long NRO_CUPOM = 0;
    int NRO_CX = 0;
    common::Date DATA_CUPOM;
    common::TimeOfDay HORA;
    double VLR_DES = 0;  // receipt-level discount
    double VLR_ACR = 0;  // receipt-level surcharge
    double SUB_TOT = 0;  // receipt total
    double VLR_TRO = 0;  // change given back
    std::string FORMA_PAG;   // payment form name, used when there is no payment text
    std::string CPF_CLI;     // customer document number
    std::string FORMASPGTO;  // payment text of the receipt's carrier row; empty when there is none
};

// One item of a receipt (itensCupom joined to mercadorias), in item order.
struct SaleItem {
    long long COD_MER = 0;
    std::string COD_BAR;
    std::string NOM_MER;
    double QTD_VEN = 0;
    double VLR_UNI = 0;
    double SUB_TOT = 0;         // item amount after the item discount
    double VLR_DES_I_QUIL = 0;  // item discount
};

// A cancelled receipt (QUILMORA_DELETE): its number, the receipt copy and the
// payment text of its carrier row (empty when there is none).
struct CancellationRecord {
    long long NRO_CUPOM = 0;
    std::string MEMO_QUIL;
    std::string FORMASPGTO;
};

// One register's totals of one day for the daily closing.
struct ClosingTotals {
    int nro_cx = 0;
    common::Date day;
    double vendas = 0;
    long long nroVendas = 0;
    double Cancela = 0;
    long long nroCancela = 0;
};

}  // namespace quilmora::sales

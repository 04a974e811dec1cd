// The payment text of a receipt (FORMASPGTO: "name^amount" lines) with the
// receipt's payment form name and amounts, as the ERP holds them.
//
// Input, texts separated by "\f": the payment text, FORMA_PAG, CPF_CLI, then
// the amounts VLR_TRO, VLR_DES, VLR_ACR, SUB_TOT as C numbers ("nan", "1e308"
// included), then any number of items "COD_BAR^NOM_MER^QTD_VEN^VLR_UNI^
// SUB_TOT^VLR_DES_I_QUIL".
//
// The payment list on its own either holds one well-formed payment per line
// or raises DocumentError and leaves the document as it was; the sale
// document either has every movement property or raises DocumentError naming
// the receipt. Any other exception is a finding.

#include <cstdint>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/movement_check.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/payments.h"
#include "synchronizer/sales/sale_document.h"

using namespace quilmora;

namespace {

using fuzzing::require;

constexpr long long kReceipt = 4711;

void check_payment_list(const std::string& text, double troco) {
    sales::Document doc;
    doc.add("[");
    const std::string before = doc.text();
    try {
        sales::gera_json_Forma_pgto(doc, text, troco);
    } catch (const sales::DocumentError& e) {
        require(e.receipt().empty(), "the payment list names a receipt it does not know", e.what());
        require(common::is_valid_utf8(e.reason()), "DocumentError without a readable reason", e.reason());
        require(doc.text() == before, "a refused payment text changed the document", doc.text());
        return;
    }
    doc.add("]");
    const nlohmann::json payments = fuzzing::parse_document(doc.text());
    require(payments.is_array() && payments.size() == sales::split_lines(text).size(),
            "the payment list does not hold one payment per line", doc.text());
    for (const nlohmann::json& payment : payments) fuzzing::check_payment(payment);
}

void check_sale(const fuzzing::Texts& texts) {
    sales::SaleReceipt receipt;
    receipt.NRO_CUPOM = kReceipt;
    receipt.NRO_CX = 1;
    receipt.DATA_CUPOM = {2023, 3, 10};
    receipt.HORA = {9, 5, 7};
    receipt.FORMASPGTO = texts[0];
    receipt.FORMA_PAG = texts[1];
    receipt.CPF_CLI = texts[2];
    receipt.VLR_TRO = fuzzing::amount(texts[3]);
    receipt.VLR_DES = fuzzing::amount(texts[4]);
    receipt.VLR_ACR = fuzzing::amount(texts[5]);
    receipt.SUB_TOT = fuzzing::amount(texts[6]);

    std::vector<sales::SaleItem> items;
    fuzzing::ExpectedMovement expected;
    expected.fecha = "2023-03-10T09:05:07.000-0300";
    expected.numero = std::to_string(kReceipt);
    expected.documentoCliente = receipt.CPF_CLI;
    expected.payments = receipt.FORMASPGTO.empty() ? 1 : sales::split_lines(receipt.FORMASPGTO).size();
    for (std::size_t i = 7; i < texts.count(); ++i) {
        const std::string& line = texts[i];
        sales::SaleItem item;
        item.COD_MER = static_cast<long long>(i);
        item.COD_BAR = fuzzing::caret_field(line, 0);
        item.NOM_MER = fuzzing::caret_field(line, 1);
        item.QTD_VEN = fuzzing::amount(fuzzing::caret_field(line, 2));
        item.VLR_UNI = fuzzing::amount(fuzzing::caret_field(line, 3));
        item.SUB_TOT = fuzzing::amount(fuzzing::caret_field(line, 4));
        item.VLR_DES_I_QUIL = fuzzing::amount(fuzzing::caret_field(line, 5));
        items.push_back(item);
        expected.items.push_back({std::to_string(item.COD_MER), item.COD_BAR, item.NOM_MER});
    }

    try {
        fuzzing::check_movement(sales::gera_json_venda(receipt, items), expected);
    } catch (const sales::DocumentError& e) {
        require(e.receipt() == std::to_string(kReceipt), "DocumentError does not name the receipt", e.what());
        require(common::is_valid_utf8(e.reason()), "DocumentError without a readable reason", e.reason());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::Texts texts(data, size);
    check_payment_list(texts[0], fuzzing::amount(texts[3]));
    check_sale(texts);
    return 0;
}

#pragma once
// The lines of a movement document, shared by the sale and the cancellation:
// both carry the same members in the same order and differ only in where the
// values come from.

#include <string>
#include <string_view>

#include "synchronizer/sales/document.h"

namespace quilmora::sales {

struct MovementItem {
    std::string codigoArticulo;
    std::string codigoBarras;
    std::string descripcion;  // as stored; written through Trata_asc_especial
    std::string cantidad;     // the quantity's text, written as a bare number
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;    // after the item discount
    double discount = 0;  // item discount
};

struct MovementTotals {
    double discount = 0;  // receipt-level, the item discounts are added to it
    double surcharge = 0;
    double total = 0;
    std::string documentoCliente;
};

// Call in this order: the constructor, add_item for each item, add_totals,
// add_payments, finish. Raises DocumentError without the receipt.
class MovementWriter {
public:
    // `expected_bytes`: about how long the document will be, so that it is
    // written without growing.
    MovementWriter(std::string_view fecha, std::string_view numero, std::size_t expected_bytes);

    void add_item(const MovementItem& item);
    void add_totals(const MovementTotals& totals, bool cancelacion);
    // The payment text with the change taken off; without payment text, one
    // payment of the whole total under the payment form name.
    void add_payments(std::string_view paymentText, double change, std::string_view formName, double total);
    Document finish();

private:
    Document doc_;
    std::string addVirgula_;
    double soma_os_descontos_ = 0;
    int itemNumber_ = 0;
};

}  // namespace quilmora::sales

#include "synchronizer/sales/cancellation_document.h"

#include <string>
#include <vector>

#include "common/text.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_numbers.h"
#include "synchronizer/sales/document_text.h"
#include "synchronizer/sales/movement_writer.h"

namespace quilmora::sales {
namespace {

constexpr std::size_t kFirstItemLine = 3;
const char* const kEndOfItems = "FIMITENS";

// The "^"-separated fields of a receipt-copy line, taken from the left. Once
// the last field is taken, further fields are empty text.
class CaretFields {
public:
    explicit CaretFields(std::string_view line) : rest_(line) {}

    std::string next() {
        if (exhausted_) return {};
        std::string field = common::StringDelimitador(rest_, "^", "Inicio");
        // A field as long as the remaining text means no "^" was left, so this was the last one:
        // "a^b" gives "a", then "b", then empty text.
        exhausted_ = field.size() == rest_.size();
        if (!exhausted_) rest_ = common::StringDelimitador(rest_, "^", "Resto");
        return field;
    }

private:
    std::string rest_;
    bool exhausted_ = false;
};

MovementItem read_item(std::string_view line, std::size_t itemNumber) {
    const std::string which = "item " + std::to_string(itemNumber);
    CaretFields fields(line);
    MovementItem item;
    item.codigoArticulo = fields.next();
    item.codigoBarras = fields.next();
    item.descripcion = fields.next();
    item.cantidad = fields.next();
    // Parsed from the stored text, since another next() would already give the unit price.
    item.quantity = read_amount(item.cantidad, which + ", quantidade");
    item.unitPrice = read_amount(fields.next(), which + ", preço unitário");
    item.amount = read_amount(fields.next(), which + ", valor");
    item.discount = read_amount(fields.next(), which + ", desconto");
    return item;
}

}  // namespace

Document gera_json_venda_delete(const CancellationRecord& record, std::string_view strOper) {
    const std::string receipt = std::to_string(record.NRO_CUPOM);
    return with_receipt(receipt, [&] {
        const std::vector<std::string_view> memoItem = split_lines(record.MEMO_QUIL);
        // An item line of the copy becomes about five times as many bytes.
        MovementWriter writer(memoItem.empty() ? std::string_view() : memoItem[0], std::string(strOper) + receipt,
                              1024 + 5 * record.MEMO_QUIL.size() + 2 * record.FORMASPGTO.size());

        std::size_t ctlineDelete = kFirstItemLine;
        while (ctlineDelete < memoItem.size() && memoItem[ctlineDelete] != kEndOfItems) {
            writer.add_item(read_item(memoItem[ctlineDelete], ctlineDelete - kFirstItemLine + 1));
            ++ctlineDelete;
        }
        const std::size_t totalsLine = ctlineDelete + 2;
        if (ctlineDelete >= memoItem.size() || totalsLine >= memoItem.size()) {
            throw DocumentError({}, "a cópia do cupom não tem linha de totais (duas linhas abaixo de " +
                                        std::string(kEndOfItems) + ")");
        }

        CaretFields totalsFields(memoItem[totalsLine]);
        MovementTotals totals;
        totals.discount = read_amount(totalsFields.next(), "totais, desconto");
        totals.surcharge = read_amount(totalsFields.next(), "totais, acréscimo");
        totals.total = read_amount(totalsFields.next(), "totais, total");
        totals.documentoCliente = totalsFields.next();
        writer.add_totals(totals, strOper == "-");
        // Takes the fifth totals field, so it must come after the four reads above.
        writer.add_payments(record.FORMASPGTO, 0, totalsFields.next(), totals.total);
        return writer.finish();
    });
}

}  // namespace quilmora::sales

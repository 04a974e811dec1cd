#include "synchronizer/sales/sale_document.h"

#include <string>

#include "common/numbers.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/movement_writer.h"

namespace quilmora::sales {
namespace {

// The receipt's date and time as the service writes them; the offset is
// always -0300, whatever the machine's time zone.
std::string fecha(const SaleReceipt& receipt) {
    const common::DateTime at{receipt.DATA_CUPOM, receipt.HORA};
    return common::Formata_Data(at, "AAAA-MM-DD") + "T" + common::Formata_Data(at, "HH:MM:SS") + ".000-0300";
}

}  // namespace

Document gera_json_venda(const SaleReceipt& receipt, const std::vector<SaleItem>& items) {
    const std::string numero = std::to_string(receipt.NRO_CUPOM);
    return with_receipt(numero, [&] {
        // An item takes about 250 bytes, the rest of a document about 1 KB.
        MovementWriter writer(fecha(receipt), numero, 1024 + 256 * items.size() + 2 * receipt.FORMASPGTO.size());
        for (const SaleItem& item : items) {
            writer.add_item({std::to_string(item.COD_MER), item.COD_BAR, item.NOM_MER,
                             common::Formata_Valor_para_Sql(item.QTD_VEN), item.QTD_VEN, item.VLR_UNI, item.SUB_TOT,
                             item.VLR_DES_I_QUIL});
        }
        writer.add_totals({receipt.VLR_DES, receipt.VLR_ACR, receipt.SUB_TOT, receipt.CPF_CLI}, false);
        writer.add_payments(receipt.FORMASPGTO, receipt.VLR_TRO, receipt.FORMA_PAG, receipt.SUB_TOT);
        return writer.finish();
    });
}

}  // namespace quilmora::sales

#include "synchronizer/sales/receipt_reader.h"

#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/job_context.h"

namespace sales {

RowKey le_chave(const erp::Query& query) {
    RowKey key{query.integer("NRO_CUPOM"), query.integer("NRO_CX"), query.date("DATA_CUPOM"), std::nullopt};
    if (!query.is_null("COD_EMP")) key.cod_emp = query.integer("COD_EMP");
    return key;
}

SaleReceipt le_cupom(const erp::Query& q) {
    SaleReceipt r;
    r.NRO_CUPOM = q.integer("NRO_CUPOM");
    r.NRO_CX = static_cast<int>(q.integer("NRO_CX"));
    r.DATA_CUPOM = q.date("DATA_CUPOM");
    r.HORA = q.time("HORA");
    r.VLR_DES = q.decimal("VLR_DES");
    r.VLR_ACR = q.decimal("VLR_ACR");
    r.SUB_TOT = q.decimal("SUB_TOT");
    r.VLR_TRO = q.decimal("VLR_TRO");
    r.FORMA_PAG = q.text("FORMA_PAG");
    r.CPF_CLI = q.text("CPF_CLI");
    r.FORMASPGTO = q.text("FORMASPGTO");
    return r;
}

std::vector<SaleItem> le_itens(erp::TdtmApi& dtm, const RowKey& receipt) {
    erp::Condition condition;
    condition.equal("i.nro_cupom", std::to_string(receipt.nro_cupom))
        .equal("i.nro_cx", std::to_string(receipt.nro_cx))
        .equal("i.data_cupom", sql_date(receipt.data_cupom));
    erp::Query& q = dtm.qryItensCupom;
    q.open(erp::itens_cupom_select, condition, erp::itens_cupom_order);
    std::vector<SaleItem> items;
    for (; !q.eof(); q.next()) {
        SaleItem item;
        item.COD_MER = q.integer("COD_MER");
        item.COD_BAR = q.text("COD_BAR");
        item.NOM_MER = q.text("NOM_MER");
        item.QTD_VEN = q.decimal("QTD_VEN");
        item.VLR_UNI = q.decimal("VLR_UNI");
        item.SUB_TOT = q.decimal("SUB_TOT");
        item.VLR_DES_I_QUIL = q.decimal("VLR_DES_I_QUIL");
        items.push_back(std::move(item));
    }
    q.close();
    return items;
}

CancellationRecord le_cancelamento(const erp::Query& q) {
    CancellationRecord r;
    r.NRO_CUPOM = q.integer("NRO_CUPOM");
    r.MEMO_QUIL = q.text("MEMO_QUIL");
    r.FORMASPGTO = q.text("FORMASPGTO");
    return r;
}

}  // namespace sales

#include "synchronizer/sales/receipt_reader.h"

#include <map>
#include <tuple>

#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/job_context.h"

namespace sales {
namespace {

// A receipt as the rows of another statement name it.
using ReceiptId = std::tuple<long long, long, std::optional<long long>>;

ReceiptId id_of(const RowKey& key) { return {key.nro_cupom, key.data_cupom.serial(), key.cod_emp}; }

RowKey le_chave(const erp::Query& query) {
    RowKey key{query.integer("NRO_CUPOM"), query.integer("NRO_CX"), query.date("DATA_CUPOM"), std::nullopt};
    if (!query.is_null("COD_EMP")) key.cod_emp = query.integer("COD_EMP");
    return key;
}

// The receipt a row of the payment-text or item statement belongs to (its
// register is the one read).
ReceiptId id_in(const erp::Query& query) {
    return {query.integer("NRO_CUPOM"), query.date("DATA_CUPOM").serial(),
            query.is_null("COD_EMP") ? std::nullopt : std::optional<long long>(query.integer("COD_EMP"))};
}

// A text blob read as memo_columns gives it.
std::string le_memo(const erp::Query& query, const std::string& name) {
    if (!query.is_null(name + "_CURTO")) return query.text(name + "_CURTO");
    return query.text(name + "_LONGO");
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
    return r;
}

SaleItem le_item(const erp::Query& q) {
    SaleItem item;
    item.COD_MER = q.integer("COD_MER");
    item.COD_BAR = q.text("COD_BAR");
    item.NOM_MER = q.text("NOM_MER");
    item.QTD_VEN = q.decimal("QTD_VEN");
    item.VLR_UNI = q.decimal("VLR_UNI");
    item.SUB_TOT = q.decimal("SUB_TOT");
    item.VLR_DES_I_QUIL = q.decimal("VLR_DES_I_QUIL");
    return item;
}

// The rows read come first by receipt number, so the payment texts and items
// of the rows read are those of the rows under the condition up to the last
// number read (a few more when numbers repeat across days or companies).
erp::Condition ate_o_ultimo(erp::Condition condicao, long long ultimo) {
    return condicao.at_most("c.nro_cupom", std::to_string(ultimo));
}

// The payment text of every row under the condition that has one; the first
// carrier found counts.
std::map<ReceiptId, std::string> le_formas(erp::TdtmApi& dtm, const std::string& table,
                                           const erp::Condition& condicao, bool same_cod_emp) {
    std::map<ReceiptId, std::string> formas;
    erp::Query& q = dtm.qryFormasPgto;
    q.open_reused(erp::formas_pgto_sql(table, condicao, same_cod_emp), erp::text_parameters(condicao.values()));
    for (; !q.eof(); q.next()) formas.emplace(id_in(q), le_memo(q, "FORMASPGTO"));
    q.close_cursor();
    return formas;
}

erp::Parameters limited(const erp::Condition& condicao, int at_most) {
    erp::Parameters params = erp::text_parameters(condicao.values());
    params.emplace_back(std::to_string(at_most));
    return params;
}

erp::Parameter company(const std::optional<long long>& cod_emp) {
    return cod_emp ? erp::Parameter(std::to_string(*cod_emp)) : std::nullopt;
}

}  // namespace

std::vector<PendingSale> le_vendas(erp::TdtmApi& dtm, const erp::Condition& condicao, bool same_cod_emp,
                                   int at_most) {
    std::vector<PendingSale> vendas;
    erp::Query& q = dtm.qryCupom;
    q.open_reused(erp::cupons_sql(condicao), limited(condicao, at_most));
    for (; !q.eof(); q.next()) vendas.push_back({le_chave(q), le_cupom(q), {}});
    q.close_cursor();
    if (vendas.empty()) return vendas;

    const erp::Condition lidos = ate_o_ultimo(condicao, vendas.back().key.nro_cupom);
    const std::map<ReceiptId, std::string> formas = le_formas(dtm, "cupom_fiscal", lidos, same_cod_emp);
    std::map<ReceiptId, std::vector<SaleItem>> itens;
    erp::Query& i = dtm.qryItensCupom;
    i.open_reused(erp::itens_sql(lidos), erp::text_parameters(lidos.values()));
    for (; !i.eof(); i.next()) itens[id_in(i)].push_back(le_item(i));
    i.close_cursor();

    for (PendingSale& venda : vendas) {
        const ReceiptId id = id_of(venda.key);
        if (const auto f = formas.find(id); f != formas.end()) venda.receipt.FORMASPGTO = f->second;
        if (const auto it = itens.find(id); it != itens.end()) venda.items = it->second;
    }
    return vendas;
}

std::vector<PendingCancellation> le_cancelamentos(erp::TdtmApi& dtm, const erp::Condition& condicao,
                                                  bool same_cod_emp, int at_most) {
    std::vector<PendingCancellation> cancelamentos;
    erp::Query& q = dtm.qryCupomDelete;
    q.open_reused(erp::cancelamentos_sql(condicao), limited(condicao, at_most));
    for (; !q.eof(); q.next()) {
        PendingCancellation c{le_chave(q), q.db_key("DB_KEY"), {}};
        c.record.NRO_CUPOM = c.key.nro_cupom;
        c.record.MEMO_QUIL = le_memo(q, "MEMO_QUIL");
        cancelamentos.push_back(std::move(c));
    }
    q.close_cursor();
    if (cancelamentos.empty()) return cancelamentos;

    const std::map<ReceiptId, std::string> formas = le_formas(
        dtm, "QUILMORA_DELETE", ate_o_ultimo(condicao, cancelamentos.back().key.nro_cupom), same_cod_emp);
    for (PendingCancellation& c : cancelamentos) {
        if (const auto f = formas.find(id_of(c.key)); f != formas.end()) c.record.FORMASPGTO = f->second;
    }
    return cancelamentos;
}

void grava_estado_venda(erp::TdtmApi& dtm, const RowKey& row, int codigoSinc) {
    dtm.qryProcesso.execute_reused(
        erp::grava_estado_cupom_sql,
        {std::to_string(codigoSinc), company(row.cod_emp),
         std::to_string(row.nro_cx), sql_date(row.data_cupom), std::to_string(row.nro_cupom)});
}

void grava_estado_cancelamento(erp::TdtmApi& dtm, const PendingCancellation& row, int codigoSinc) {
    dtm.qryProcesso.execute_reused(
        erp::grava_estado_cancelamento_sql,
        {std::to_string(codigoSinc), row.db_key, std::to_string(row.key.nro_cupom), std::to_string(row.key.nro_cx),
         sql_date(row.key.data_cupom), company(row.key.cod_emp)});
}

}  // namespace sales

#include "synchronizer/sales/receipt_reader.h"

#include <map>
#include <tuple>

#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/job_context.h"

namespace sales {
namespace {

RowKey le_chave(const erp::Query& query) {
    RowKey key{query.integer("NRO_CUPOM"), query.integer("NRO_CX"), query.date("DATA_CUPOM"), std::nullopt};
    if (!query.is_null("COD_EMP")) key.cod_emp = query.integer("COD_EMP");
    return key;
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

// A receipt's number, register and day, as its items and payment carrier
// name it.
using ReceiptDay = std::tuple<long long, long long, long>;

ReceiptDay day_of(const RowKey& key) { return {key.nro_cupom, key.nro_cx, key.data_cupom.serial()}; }

// The first and last day of a batch's rows.
struct DayRange {
    explicit DayRange(const zel::Date& day) : first(day), last(day) {}
    void include(const zel::Date& day) {
        if (day < first) first = day;
        if (last < day) last = day;
    }
    zel::Date first;
    zel::Date last;
};

template <typename Row>
DayRange days_of(const std::vector<Row>& rows) {
    DayRange range(rows.front().key.data_cupom);
    for (const Row& row : rows) range.include(row.key.data_cupom);
    return range;
}

// The payment carriers of the days, each with its company, in the order read.
class PaymentTexts {
public:
    PaymentTexts(erp::TdtmApi& dtm, const DayRange& days) {
        erp::Query& q = dtm.qryFormasPgto;
        q.open_reused(erp::formas_pgto_sql(), {sql_date(days.first), sql_date(days.last)});
        for (; !q.eof(); q.next()) {
            const RowKey key = le_chave(q);
            carriers_[day_of(key)].push_back({key.cod_emp, le_memo(q, "FORMASPGTO")});
        }
        q.close_cursor();
    }

    // The text of the row's first carrier, of the row's company when
    // `same_cod_emp`; empty when it has none.
    std::string of(const RowKey& row, bool same_cod_emp) const {
        const auto found = carriers_.find(day_of(row));
        if (found == carriers_.end()) return {};
        for (const Carrier& carrier : found->second) {
            if (!same_cod_emp || carrier.cod_emp == row.cod_emp) return carrier.text;
        }
        return {};
    }

private:
    struct Carrier {
        std::optional<long long> cod_emp;
        std::string text;
    };
    std::map<ReceiptDay, std::vector<Carrier>> carriers_;
};

// The items of the batch's receipts, register by register through the items'
// primary key (register, day, receipt, item).
std::map<ReceiptDay, std::vector<SaleItem>> le_itens(erp::TdtmApi& dtm, const std::vector<PendingSale>& vendas) {
    std::map<long long, DayRange> registers;
    for (const PendingSale& venda : vendas) {
        registers.try_emplace(venda.key.nro_cx, venda.key.data_cupom).first->second.include(venda.key.data_cupom);
    }
    std::map<ReceiptDay, std::vector<SaleItem>> itens;
    erp::Query& q = dtm.qryItensCupom;
    for (const auto& [caixa, days] : registers) {
        q.open_reused(erp::itens_sql(), {std::to_string(caixa), sql_date(days.first), sql_date(days.last)});
        for (; !q.eof(); q.next()) {
            itens[{q.integer("NRO_CUPOM"), caixa, q.date("DATA_CUPOM").serial()}].push_back(le_item(q));
        }
        q.close_cursor();
    }
    return itens;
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

    const PaymentTexts formas(dtm, days_of(vendas));
    std::map<ReceiptDay, std::vector<SaleItem>> itens = le_itens(dtm, vendas);
    for (PendingSale& venda : vendas) {
        venda.receipt.FORMASPGTO = formas.of(venda.key, same_cod_emp);
        if (const auto it = itens.find(day_of(venda.key)); it != itens.end()) venda.items = it->second;
    }
    return vendas;
}

std::vector<PendingCancellation> le_cancelamentos(erp::TdtmApi& dtm, const erp::Condition& condicao,
                                                  bool same_cod_emp, int at_most) {
    std::vector<PendingCancellation> cancelamentos;
    erp::Query& q = dtm.qryCupomDelete;
    q.open_reused(erp::cancelamentos_sql(condicao), limited(condicao, at_most));
    for (; !q.eof(); q.next()) {
        // Member by member: an aggregate with an empty record in its middle
        // trips a false "maybe uninitialized" of GCC 12 at -O3.
        PendingCancellation c;
        c.key = le_chave(q);
        c.db_key = q.db_key("DB_KEY");
        c.copia_longa = q.blob("MEMO_QUIL_LONGO");
        c.record.NRO_CUPOM = c.key.nro_cupom;
        if (!q.is_null("MEMO_QUIL_CURTO")) c.record.MEMO_QUIL = q.text("MEMO_QUIL_CURTO");
        cancelamentos.push_back(std::move(c));
    }
    q.close_cursor();
    if (cancelamentos.empty()) return cancelamentos;

    const PaymentTexts formas(dtm, days_of(cancelamentos));
    for (PendingCancellation& c : cancelamentos) c.record.FORMASPGTO = formas.of(c.key, same_cod_emp);
    return cancelamentos;
}

void le_copia(erp::TdtmApi& dtm, PendingCancellation& cancelamento) {
    if (!cancelamento.copia_longa) return;
    cancelamento.record.MEMO_QUIL = dtm.texto_do_blob(*cancelamento.copia_longa);
    cancelamento.copia_longa.reset();
}

void grava_estado_venda(erp::TdtmApi& dtm, const RowKey& row, int codigoSinc) {
    dtm.qryProcesso.execute_reused(erp::grava_estado_cupom_sql,
                                   {std::to_string(codigoSinc), company(row.cod_emp), std::to_string(row.nro_cx),
                                    sql_date(row.data_cupom), std::to_string(row.nro_cupom)});
}

void grava_estado_cancelamento(erp::TdtmApi& dtm, const PendingCancellation& row, int codigoSinc) {
    dtm.qryProcesso.execute_reused(
        erp::grava_estado_cancelamento_sql,
        {std::to_string(codigoSinc), row.db_key, std::to_string(row.key.nro_cupom), std::to_string(row.key.nro_cx),
         sql_date(row.key.data_cupom), company(row.key.cod_emp)});
}

}  // namespace sales

#include "synchronizer/sales/receipt_reader.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/company_and_dates.h"

namespace quilmora::sales {
namespace {

// Whether the row's sync state says the service accepted it before.
bool ja_aceito(const erp::Query& query, const char* coluna) {
    return !query.is_null(coluna) && query.integer(coluna) == erp::state_number(erp::SyncState::Accepted);
}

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
using ReceiptDay = std::tuple<long long, long long, long long>;

ReceiptDay day_of(const RowKey& key) { return {key.nro_cupom, key.nro_cx, key.data_cupom.serial()}; }

template <typename Row>
std::set<ReceiptDay> receipts_of(const std::vector<Row>& rows) {
    std::set<ReceiptDay> receipts;
    for (const Row& row : rows) receipts.insert(day_of(row.key));
    return receipts;
}

// The lowest and the highest of some receipt numbers.
struct NumberRange {
    explicit NumberRange(long long number) : first(number), last(number) {}
    void include(const NumberRange& other) {
        first = std::min(first, other.first);
        last = std::max(last, other.last);
    }
    long long first;
    long long last;
};

// The payment carriers of a batch's receipts, each with its company, in the
// order read. They are read for the batch's own days, kFormasPgtoDays a
// statement (a day repeated where fewer are left) and within the batch's
// receipt numbers, and the carriers of other receipts are dropped as they
// come: a batch holding one receipt of long ago reads that day's carriers,
// never those of the days between.
class PaymentTexts {
public:
    template <typename Row>
    PaymentTexts(erp::TdtmApi& dtm, const std::vector<Row>& rows) {
        const std::set<ReceiptDay> wanted = receipts_of(rows);
        std::map<common::Date, NumberRange> days;
        for (const Row& row : rows) {
            days.try_emplace(row.key.data_cupom, row.key.nro_cupom)
                .first->second.include(NumberRange(row.key.nro_cupom));
        }
        for (auto day = days.begin(); day != days.end();) {
            std::vector<common::Date> these_days;
            NumberRange numbers = day->second;
            for (; day != days.end() && these_days.size() < erp::kFormasPgtoDays; ++day) {
                these_days.push_back(day->first);
                numbers.include(day->second);
            }
            read(dtm, these_days, numbers, wanted);
        }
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

    void read(erp::TdtmApi& dtm, const std::vector<common::Date>& days, const NumberRange& numbers,
              const std::set<ReceiptDay>& wanted) {
        dtm.read_payment_texts(days, numbers.first, numbers.last, [&](const erp::Query& q) {
            const RowKey key = le_chave(q);
            if (wanted.count(day_of(key)) == 0) return;
            carriers_[day_of(key)].push_back({key.cod_emp, le_memo(q, "FORMASPGTO")});
        });
    }

    std::map<ReceiptDay, std::vector<Carrier>> carriers_;
};

// Receipt numbers on one register and day, read together.
struct ReceiptRun {
    long long nro_cx;
    common::Date day;
    NumberRange numbers;
};

// Receipts whose numbers lie at most this far apart share a run: reading the
// items of the few receipts between costs less than a statement of its own.
constexpr long long kMostNumbersApart = 16;

// The batch's receipts as runs of close numbers on one register and day.
std::vector<ReceiptRun> runs_of(const std::vector<PendingSale>& vendas) {
    std::vector<RowKey> keys;
    for (const PendingSale& venda : vendas) keys.push_back(venda.key);
    std::sort(keys.begin(), keys.end(), [](const RowKey& a, const RowKey& b) {
        return std::make_tuple(a.nro_cx, a.data_cupom.serial(), a.nro_cupom) <
               std::make_tuple(b.nro_cx, b.data_cupom.serial(), b.nro_cupom);
    });
    std::vector<ReceiptRun> runs;
    for (const RowKey& key : keys) {
        if (!runs.empty() && runs.back().nro_cx == key.nro_cx && runs.back().day == key.data_cupom &&
            key.nro_cupom - runs.back().numbers.last <= kMostNumbersApart) {
            runs.back().numbers.last = key.nro_cupom;
        } else {
            runs.push_back({key.nro_cx, key.data_cupom, NumberRange(key.nro_cupom)});
        }
    }
    return runs;
}

// The items of the batch's receipts, a run at a time through the items'
// primary key (register, day, receipt, item); items of receipts between the
// batch's own are dropped as they come.
std::map<ReceiptDay, std::vector<SaleItem>> le_itens(erp::TdtmApi& dtm, const std::vector<PendingSale>& vendas) {
    const std::set<ReceiptDay> wanted = receipts_of(vendas);
    std::map<ReceiptDay, std::vector<SaleItem>> itens;
    for (const ReceiptRun& run : runs_of(vendas)) {
        dtm.read_receipt_items(run.nro_cx, run.day, run.numbers.first, run.numbers.last, [&](const erp::Query& q) {
            const ReceiptDay receipt{q.integer("NRO_CUPOM"), run.nro_cx, run.day.serial()};
            if (wanted.count(receipt) != 0) itens[receipt].push_back(le_item(q));
        });
    }
    return itens;
}

PendingCancellation le_cancelamento(const erp::Query& q) {
    // Member by member: an aggregate with an empty record in its middle
    // trips a false "maybe uninitialized" of GCC 12 at -O3.
    PendingCancellation c;
    c.key = le_chave(q);
    c.db_key = q.db_key("DB_KEY");
    c.copia_longa = q.blob("MEMO_QUIL_LONGO");
    c.record.NRO_CUPOM = c.key.nro_cupom;
    if (!q.is_null("MEMO_QUIL_CURTO")) c.record.MEMO_QUIL = q.text("MEMO_QUIL_CURTO");
    c.aceito = ja_aceito(q, "SINC_QUIL");
    return c;
}

}  // namespace

void abre_vendas(erp::TdtmApi& dtm, const erp::Condition& condicao, long long por_caixa, int at_most) {
    dtm.open_receipts(condicao, por_caixa, at_most);
}

std::vector<PendingSale> le_vendas(erp::TdtmApi& dtm, bool same_cod_emp, std::size_t how_many) {
    std::vector<PendingSale> vendas;
    dtm.read_receipts(how_many, [&](const erp::Query& q) {
        vendas.push_back(PendingSale{le_chave(q), le_cupom(q), {}, ja_aceito(q, "SINC_QUILMORA")});
    });
    if (vendas.empty()) return vendas;

    const PaymentTexts formas(dtm, vendas);
    std::map<ReceiptDay, std::vector<SaleItem>> itens = le_itens(dtm, vendas);
    for (PendingSale& venda : vendas) {
        venda.receipt.FORMASPGTO = formas.of(venda.key, same_cod_emp);
        if (const auto it = itens.find(day_of(venda.key)); it != itens.end()) venda.items = it->second;
    }
    return vendas;
}

void abre_cancelamentos(erp::TdtmApi& dtm, const erp::Condition& condicao, long long por_caixa, int at_most) {
    dtm.open_cancellations(condicao, por_caixa, at_most);
}

std::vector<PendingCancellation> le_cancelamentos(erp::TdtmApi& dtm, bool same_cod_emp, std::size_t how_many) {
    std::vector<PendingCancellation> cancelamentos;
    dtm.read_cancellations(how_many, [&](const erp::Query& q) { cancelamentos.push_back(le_cancelamento(q)); });
    if (cancelamentos.empty()) return cancelamentos;

    const PaymentTexts formas(dtm, cancelamentos);
    for (PendingCancellation& c : cancelamentos) c.record.FORMASPGTO = formas.of(c.key, same_cod_emp);
    return cancelamentos;
}

void le_copia(erp::TdtmApi& dtm, PendingCancellation& cancelamento) {
    if (!cancelamento.copia_longa) return;
    cancelamento.record.MEMO_QUIL = dtm.texto_do_blob(*cancelamento.copia_longa);
    cancelamento.copia_longa.reset();
}

void grava_estado_venda(erp::TdtmApi& dtm, const RowKey& row, erp::SyncState codigoSinc) {
    dtm.write_receipt_state(row, codigoSinc);
}

void grava_estado_cancelamento(erp::TdtmApi& dtm, const PendingCancellation& row, erp::SyncState codigoSinc) {
    dtm.write_cancellation_state(row.key, row.db_key, codigoSinc);
}

}  // namespace quilmora::sales

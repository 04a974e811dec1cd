// The data module's reads and write-backs of the posting cycle and the daily
// closing.
#include "synchronizer/erp/dtm_api.h"

#include <stdexcept>

#include "common/dates.h"

namespace quilmora::erp {
namespace {

// A day as the statements' date parameters take it.
Parameter company(const std::optional<long long>& cod_emp) {
    return cod_emp ? Parameter(std::to_string(*cod_emp)) : std::nullopt;
}

// The condition's values, then the most rows of one register and the most
// rows in all to read.
Parameters limited(const Condition& condicao, long long of_each_register, int at_most) {
    Parameters params = text_parameters(condicao.values());
    params.emplace_back(std::to_string(of_each_register));
    params.emplace_back(std::to_string(at_most));
    return params;
}

std::vector<std::pair<long long, long long>> counts(Query& q, const std::string& sql, const Condition& condicao) {
    std::vector<std::pair<long long, long long>> by_register;
    q.open(sql, condicao.values());
    for (; !q.eof(); q.next()) by_register.emplace_back(q.integer("NRO_CX"), q.integer("N"));
    q.close();
    return by_register;
}

// Visits up to `how_many` rows of the open cursor `q`; at the end of its rows
// the cursor is closed, its statement kept prepared.
std::size_t visit_rows(Query& q, std::size_t how_many, const RowVisitor& visit) {
    std::size_t visited = 0;
    for (; !q.eof() && visited < how_many; q.next(), ++visited) visit(q);
    if (q.eof()) q.close_cursor();
    return visited;
}

// Visits every row of the open cursor `q` and closes it, its statement kept
// prepared.
void visit_all(Query& q, const RowVisitor& visit) {
    for (; !q.eof(); q.next()) visit(q);
    q.close_cursor();
}

}  // namespace

void TdtmApi::open_receipts(const Condition& condicao, long long of_each_register, int at_most) {
    qryCupom.open_reused(cupons_sql(condicao), limited(condicao, of_each_register, at_most));
}

std::size_t TdtmApi::read_receipts(std::size_t how_many, const RowVisitor& visit) {
    return visit_rows(qryCupom, how_many, visit);
}

void TdtmApi::open_cancellations(const Condition& condicao, long long of_each_register, int at_most) {
    qryCupomDelete.open_reused(cancelamentos_sql(condicao), limited(condicao, of_each_register, at_most));
}

std::size_t TdtmApi::read_cancellations(std::size_t how_many, const RowVisitor& visit) {
    return visit_rows(qryCupomDelete, how_many, visit);
}

std::vector<std::pair<long long, long long>> TdtmApi::count_receipts_by_register(const Condition& condicao) {
    return counts(qrySelect1, cupons_por_caixa_sql(condicao), condicao);
}

std::vector<std::pair<long long, long long>> TdtmApi::count_cancellations_by_register(const Condition& condicao) {
    return counts(qrySelect1, cancelamentos_por_caixa_sql(condicao), condicao);
}

void TdtmApi::read_payment_texts(const std::vector<common::Date>& days, long long first_number, long long last_number,
                                 const RowVisitor& visit) {
    if (days.empty() || days.size() > kFormasPgtoDays) {
        throw std::invalid_argument("payment texts asked for " + std::to_string(days.size()) + " days");
    }
    // The earliest and the latest day, then the days in order.
    Parameters params{sql_date(days.front()), sql_date(days.back())};
    for (const common::Date& day : days) params.emplace_back(sql_date(day));
    while (params.size() < 2 + kFormasPgtoDays) params.push_back(params.back());
    params.emplace_back(std::to_string(first_number));
    params.emplace_back(std::to_string(last_number));
    qryFormasPgto.open_reused(formas_pgto_sql(), params);
    visit_all(qryFormasPgto, visit);
}

void TdtmApi::read_receipt_items(long long nro_cx, const common::Date& day, long long first_number,
                                 long long last_number, const RowVisitor& visit) {
    qryItensCupom.open_reused(itens_sql(), {std::to_string(nro_cx), sql_date(day), std::to_string(first_number),
                                            std::to_string(last_number)});
    visit_all(qryItensCupom, visit);
}

void TdtmApi::read_closing_totals(const Condition& vendas, const Condition& cancelamentos, const RowVisitor& visit) {
    std::vector<std::string> params = vendas.values();
    const std::vector<std::string> more = cancelamentos.values();
    params.insert(params.end(), more.begin(), more.end());
    qryFecha.open(totais_sql(vendas, cancelamentos), params);
    for (; !qryFecha.eof(); qryFecha.next()) visit(qryFecha);
    qryFecha.close();
}

void TdtmApi::write_receipt_state(const ReceiptKey& row, SyncState codigoSinc) {
    qryProcesso.execute_reused(grava_estado_cupom_sql,
                               {state_text(codigoSinc), company(row.cod_emp), std::to_string(row.nro_cx),
                                sql_date(row.data_cupom), std::to_string(row.nro_cupom)});
}

void TdtmApi::write_cancellation_state(const ReceiptKey& row, const std::string& db_key, SyncState codigoSinc) {
    qryProcesso.execute_reused(grava_estado_cancelamento_sql,
                               {state_text(codigoSinc), db_key, std::to_string(row.nro_cupom),
                                std::to_string(row.nro_cx), sql_date(row.data_cupom), company(row.cod_emp)});
}

}  // namespace quilmora::erp

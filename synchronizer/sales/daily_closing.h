#pragma once
// The daily closing: for one day and each register with receipts on it, the
// day's sales and cancellations totals posted to the service.

#include <string>

#include "synchronizer/erp/condition.h"
#include "synchronizer/sales/rows.h"
#include "synchronizer/sales/job_context.h"

namespace sales {

class DailyClosing {
public:
    explicit DailyClosing(JobContext context) : context_(context) {}

    // qualData "Pendente": every day after the last closing date up to
    // yesterday, oldest first; otherwise the one day "DD/MM/AAAA". qualCx: one
    // register, or empty for all. Opens the ERP connection afresh and leaves it
    // open. A rejected closing is recorded and the run goes on; a transport
    // failure, a database failure or a day that is not a date stops the run
    // and is thrown to the caller (service::TransportError, erp::DatabaseError,
    // zel::ConversionError).
    void Envia_fechamento_dia_anterior(const std::string& qualData, const std::string& qualCx);

private:
    // The conditions every statement of one day's closing shares.
    erp::Condition selecao(const zel::Date& day, const std::string& qualCx) const;
    // Closes `day` for every register with receipts under the selection.
    void executaFechamento(const zel::Date& day, const erp::Condition& StrCondicaoEnvio);
    ClosingTotals totais(const zel::Date& day, const std::string& caixa, const erp::Condition& StrCondicaoEnvio);
    // Posts one register's closing and records the outcome.
    void posta_fechamento(const ClosingTotals& totals);

    JobContext context_;
};

}  // namespace sales

#pragma once
// The service's resend requests: two lists the service keeps of the days and
// registers whose sale movements or daily closings it wants sent again. A poll
// reads one list and honours every request in it. The service is not told, so
// a request is honoured again at every poll for as long as it stays listed.

#include <functional>
#include <string>

#include "common/dates.h"
#include "synchronizer/json/json_table.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/service/get_client.h"

namespace quilmora::sales {

inline constexpr const char* kLeituraReenvioVenda = "Leitura de reenvio-venda";
inline constexpr const char* kLeituraReenvioFecha = "Leitura de reenvio-fecha";

class ResendRequests {
public:
    // `client` is the program's long-lived GET client and `tblJson5` its
    // request table; `cycle` and `closing` are the jobs a request runs again.
    ResendRequests(JobContext context, service::GetClient& client, json::JsonTable& tblJson5,
                   PostingCycle& cycle, DailyClosing& closing)
        : context_(context), client_(client), tblJson5_(tblJson5), cycle_(cycle), closing_(closing) {}

    // Sales requests: each one runs the posting cycle in the day mode for its
    // day and register (nothing is posted while the sales setting is off).
    jobs::JobReport GetReenvio_Vendas();
    // Closing requests: each one runs the daily closing of its day and
    // register, a job of its own whose ERP connection is closed when it ends.
    jobs::JobReport GetReenvio_Fecha();

private:
    using Acao = std::function<jobs::JobReport(const common::Date& day, const std::string& codigoCaja)>;

    // The steps both polls share. Does nothing while podeGetPromo is off;
    // clears both busy flags while it runs and sets both again however it
    // ends; the postings and closings it runs leave them cleared. GETs the
    // list at `query` (the answer is the result text to show, then `operacao`
    // / "Ok" recorded), keeps the text between the answer's first "{" and its
    // last "}" (the result text from then on), reads it into tblJson5 and,
    // row by row, runs `acao` with the requested day, which the date edit
    // shows (JobProgress::dia). A row without a valid day or register is
    // recorded and passed over. Any failure ends the poll: its text is the
    // result text and is recorded as "Erro na operação". Returns what the
    // runs of `acao` did, the texts to show as they were given, the last last.
    jobs::JobReport le_solicitacoes(const std::string& query, const char* operacao, const Acao& acao);
    // `text` as the result text to show: into `report` and to JobProgress.
    void show_result(jobs::JobReport& report, const std::string& text) const;

    JobContext context_;
    service::GetClient& client_;
    json::JsonTable& tblJson5_;
    PostingCycle& cycle_;
    DailyClosing& closing_;
};

}  // namespace quilmora::sales

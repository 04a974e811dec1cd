#pragma once
// The posting cycle: every due sale receipt and cancelled receipt of the ERP
// posted as a movement document, register by register, the service's answer
// judged and written back into the row, and the daily closing when it is due.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/scheduler_clock.h"
#include "synchronizer/erp/condition.h"
#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_post.h"
#include "synchronizer/sales/receipt_reader.h"
#include "synchronizer/jobs/job_inputs.h"
#include "synchronizer/jobs/job_report.h"
#include "synchronizer/service/http_answer.h"
#include "synchronizer/service/post_session.h"

namespace quilmora::sales {

class PostingCycle {
public:
    // Documents one cycle of the pending modes handles at most, and the batch
    // a cycle reads at a time; a cancellation counts once although it is
    // posted twice. What is left goes to the next cycle.
    static constexpr int kMostDocuments = 400;

    PostingCycle(JobContext context, const common::SchedulerClock& schedulerClock, DailyClosing& closing);

    // `modo`: the rows pending or refused, or one day's, whose register, when
    // given, limits the sales to it. The pending modes handle kMostDocuments at most, shared between the
    // registers (cota_por_caixa); a day is posted whole, a batch of
    // kMostDocuments after the other, every row of it once. Does nothing
    // while the busy flag or the sales setting is off. A post that finds no
    // answer (service::TransportError) leaves its row as it was and its
    // register for the next cycle, and the cycle goes on with the other
    // registers; when a second register finds none before any post of the
    // cycle was answered, or no post of the cycle is answered at all, the
    // service is out of reach: the cycle ends before the closing and the
    // failure is thrown to the caller. A database failure ends the cycle and
    // is thrown too. Rows handled before keep the state already committed, and
    // the busy flags and the connection are back to idle either way. Returns
    // what the cycle and its closing did: the rows handled, those accepted and
    // refused, those left as they were, and the last request, result and
    // diagnostic texts, each also given to JobProgress::show_texts as it comes.
    jobs::JobReport PostVendas(const jobs::PostingMode& modo);
    // The same cycle for a job that holds the busy flags already (a resend
    // poll): they stay cleared until that job ends.
    jobs::JobReport run_holding_flags(const jobs::PostingMode& modo);

    // The texts one kind of post records: its log label and its activity
    // operations for an accepted answer, an answer not accepted and an error
    // answer.
    struct Textos {
        const char* label;
        const char* aceito;
        const char* recusado;
        const char* erro;
    };

private:
    struct Verdict {
        bool accepted = false;
        std::string outcome;  // the status and its text, as "200: Ok"
    };
    // How the cycle's posts went, register by register.
    struct Envios {
        int limite = 0;     // documents the cycle handles at most
        long long cota = 0;  // documents one register handles at most
        int handled = 0;  // documents handled, sales and cancellations together
        std::map<long long, long long> por_caixa;  // documents handled per register
        std::set<long long> sem_resposta;  // registers whose post found no answer
        std::optional<service::TransportError> primeira_falha;  // the first post that found none
        bool respondido = false;  // a post of the cycle was answered
        jobs::JobReport report;  // what the cycle did
        // Whether a document of register `caixa` is handled in this cycle.
        bool vez_de(long long caixa) const;
    };

    // The documents each register has waiting under the two conditions.
    std::vector<long long> aguardando_por_caixa(const erp::Condition& vendas, const erp::Condition& cancelamentos);
    // One activity entry with the rows the conditions select that lack them.
    void registra_linhas_sem_chave(const erp::Condition& vendas, const erp::Condition& cancelamentos);
    // The path of a register's movements.
    std::string movements_path(long long caixa) const;
    // The outcome of a row's post as written back: a state, or nothing to
    // write back (std::nullopt), which leaves the row as it was.
    using WriteBack = std::optional<erp::SyncState>;

    // How one kind of row is read: the progress text, and the cursor's
    // opening and batches (receipt_reader.h).
    template <typename Linha>
    struct Leitura {
        const char* progresso;
        void (*abre)(erp::TdtmApi& dtm, const erp::Condition& condicao, long long por_caixa, int at_most);
        std::vector<Linha> (*le)(erp::TdtmApi& dtm, bool same_cod_emp, std::size_t how_many);
    };

    // The rows by register and then by receipt number while the cycle and the
    // register have room: every row posted (posta_linha) and its outcome,
    // accepted or refused, written back (grava) and committed at once; any
    // other outcome leaves the row as it was.
    template <typename Linha>
    void posta_linhas(const Leitura<Linha>& leitura, const erp::Condition& condicao, Envios& envios,
                      const std::function<WriteBack(Linha&)>& posta_linha,
                      const std::function<void(const Linha&, erp::SyncState)>& grava);
    // The sales, and the cancellations (each posted as its sale and then its
    // cancellation), through posta_linhas.
    void posta_vendas(service::PostSession& session, const erp::Condition& condicao, Envios& envios);
    void posta_cancelamentos(service::PostSession& session, const erp::Condition& condicao, Envios& envios);
    // The outcome of a row whose documents `envia` posts: a document that
    // cannot be built is recorded (with `texto_da_linha`) and its row refused,
    // unless the service accepted it before (`aceito`), when it keeps its
    // state; a post that found no answer leaves the row as it was.
    WriteBack julga_linha(const Textos& textos, const RowKey& row, bool aceito,
                         const std::function<std::string()>& texto_da_linha, Envios& envios,
                         const std::function<WriteBack()>& envia);
    // A post of `row` that found no answer: its register waits for the next
    // cycle, unless no post of the cycle was answered and another register
    // waits already, which means the service is out of reach: then it throws
    // `falha`.
    void sem_resposta(Envios& envios, const Textos& textos, const RowKey& row, const service::TransportError& falha);
    // Commits a write-back; a commit the database refuses throws
    // erp::DatabaseError naming the row.
    void confirma(const RowKey& row, erp::SyncState codigoSinc);
    // Before each document: how far the cycle is, the document `numero` of
    // the `lidos` read so far (JobProgress answers the guardian and runs the
    // front end's loop there).
    void progresso(const char* oque, int numero, std::size_t lidos) const;
    void fecha_se_devido(jobs::JobReport& report);

    // Posts one document and judges the answer: the state to write back,
    // accepted or refused as incorrect data (400), or nothing to write back;
    // an answer is noted in `envios`. Throws service::TransportError when none
    // came.
    WriteBack posta(service::PostSession& session, const std::string& path, Document document, const Textos& textos,
                   const RowKey& row, Envios& envios);
    // Judges the answer to `request`: the diagnostic text of the answer (with
    // the request after an answer not accepted) shown and, for an answer not
    // accepted, written to the log file `OqueFoi`.
    Verdict retornoPost(const std::string& OqueFoi, const DocumentAnswer& answer, const std::string& request,
                           Envios& envios);
    // A row whose document cannot be built is recorded with its log file; the
    // caller marks it refused.
    void registra_documento_invalido(const Textos& textos, const RowKey& row, const DocumentError& error,
                                     const std::string& rowText);
    void grava_log(const std::string& OqueFoi, const std::string& text) const;

    JobContext context_;
    const common::SchedulerClock& scheduler_clock_;
    DailyClosing& closing_;
};

}  // namespace quilmora::sales

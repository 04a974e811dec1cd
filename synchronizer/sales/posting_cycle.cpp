#include "synchronizer/sales/posting_cycle.h"

#include <limits>
#include <variant>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "common/machine.h"
#include "common/numbers.h"
#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/accepted_posts.h"
#include "synchronizer/sales/batch_share.h"
#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/document_post.h"
#include "synchronizer/sales/sale_document.h"
#include "synchronizer/sales/selection.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/request_paths.h"

namespace quilmora::sales {
namespace {

const PostingCycle::Textos kVenda{"Vda", kGravacaoVenda, "Erro Gravação: ", "Erro gravação: "};
const PostingCycle::Textos kCancelamento1{"Dlt p.1", kVendaCanceladaP1, "Erro Venda cancelada p.1 (+): ",
                                          "Erro cancelamento p.1: "};
const PostingCycle::Textos kCancelamento2{"Dlt p.2", kVendaCanceladaP2, "Erro Venda cancelada p.2 (-): ",
                                          "Erro cancelamento p.2: "};

constexpr const char* kEndOfLine = "\r\n";

// What the cycle is doing, as its progress shows it.
constexpr const char* kEnviandoVendas = "Enviando vendas";
constexpr const char* kEnviandoCancelamentos = "Enviando cancelamentos";

// The documents a day posted whole may hold: no limit.
constexpr int kDiaInteiro = std::numeric_limits<int>::max();

// A post's outcome that leaves its row as it was.
constexpr std::nullopt_t kNadaAGravar = std::nullopt;

// "register - receipt - date", as the activity entries name a row.
std::string onde(const RowKey& row) {
    return std::to_string(row.nro_cx) + " - " + std::to_string(row.nro_cupom) + " - " +
           common::short_date(row.data_cupom);
}

std::string rotulo(const PostingCycle::Textos& textos, const RowKey& row) {
    return textos.label + std::to_string(row.nro_cupom) + "_" + std::to_string(row.nro_cx);
}

// The outcome text of a status and whether the service accepted the document.
std::pair<bool, const char*> tabela_de_respostas(int status) {
    switch (status) {
    case 200:
    case 208: return {true, ": Ok"};
    case 400: return {false, ": os dados enviados estao incorretos"};
    case 401: return {false, ": não tem permissão suficientes para executar a operação"};
    case 500:
    case 408: return {false, ": erro de processamento no servidor, tipicamente um erro inesperado"};
    default: return {false, ": erro nao catalogado"};
    }
}

std::string texto_da_venda(const SaleReceipt& r, const std::vector<SaleItem>& items) {
    std::string text = "FORMA_PAG=" + r.FORMA_PAG + kEndOfLine + "CPF_CLI=" + r.CPF_CLI + kEndOfLine +
                       "FORMASPGTO=" + kEndOfLine + r.FORMASPGTO + kEndOfLine;
    for (const SaleItem& i : items) {
        text += "ITEM=" + std::to_string(i.COD_MER) + "^" + i.COD_BAR + "^" + i.NOM_MER + "^" +
                common::Formata_Valor_para_Sql(i.QTD_VEN) + "^" + common::Formata_Valor_para_Sql(i.VLR_UNI) + "^" +
                common::Formata_Valor_para_Sql(i.SUB_TOT) + "^" + common::Formata_Valor_para_Sql(i.VLR_DES_I_QUIL) +
                kEndOfLine;
    }
    return text;
}

std::string texto_do_cancelamento(const CancellationRecord& r) {
    return std::string("MEMO_QUIL=") + kEndOfLine + r.MEMO_QUIL + kEndOfLine + "FORMASPGTO=" + kEndOfLine +
           r.FORMASPGTO + kEndOfLine;
}

}  // namespace

PostingCycle::PostingCycle(JobContext context, const common::SchedulerClock& schedulerClock, DailyClosing& closing)
    : context_(context), scheduler_clock_(schedulerClock), closing_(closing) {}

jobs::JobReport PostingCycle::PostVendas(const jobs::PostingMode& modo) {
    if (!context_.schedule.podePostVenda || !context_.settings.chkPostVenda) return {};
    // However the cycle ends, both flags are set again.
    const jobs::BusyFlags busy(context_.schedule);
    return run_holding_flags(modo);
}

jobs::JobReport PostingCycle::run_holding_flags(const jobs::PostingMode& modo) {
    if (!context_.settings.chkPostVenda) return {};
    const erp::Condition vendas = condicao(modo, Tabela::Vendas, context_.settings);
    const erp::Condition cancelamentos = condicao(modo, Tabela::Cancelamentos, context_.settings);

    // However the cycle ends, the ERP connection is closed, rolling back
    // whatever was not committed.
    const jobs::ConnectionGuard connection(context_.dtm);
    // The front end's loop runs once as the cycle begins, as between two of
    // its documents.
    common::Clear_memory_pc([this] { context_.progress(kEnviandoVendas); });
    conecta_erp(context_);
    registra_linhas_sem_chave(vendas, cancelamentos);
    // The posts of the cycle share their connections; each is still a request
    // of its own.
    service::PostSession session(&context_.service_clock);
    // A day asked for is posted whole; a pending mode takes one batch a cycle,
    // shared between the registers, and what is left goes to the next.
    const erp::Condition vendas_com_chave = com_chave(vendas);
    const erp::Condition cancelamentos_com_chave = com_chave(cancelamentos);
    Envios envios;
    envios.limite = kDiaInteiro;
    envios.cota = kDiaInteiro;
    if (!std::holds_alternative<jobs::DayRows>(modo)) {
        envios.limite = kMostDocuments;
        envios.cota = cota_por_caixa(aguardando_por_caixa(vendas_com_chave, cancelamentos_com_chave), kMostDocuments);
    }
    posta_vendas(session, vendas_com_chave, envios);
    posta_cancelamentos(session, cancelamentos_com_chave, envios);
    if (envios.primeira_falha && !envios.respondido) throw *envios.primeira_falha;
    fecha_se_devido(envios.report);
    return envios.report;
}

std::vector<long long> PostingCycle::aguardando_por_caixa(const erp::Condition& vendas,
                                                          const erp::Condition& cancelamentos) {
    std::map<long long, long long> por_caixa;
    for (const auto& [caixa, n] : context_.dtm.count_receipts_by_register(vendas)) por_caixa[caixa] += n;
    for (const auto& [caixa, n] : context_.dtm.count_cancellations_by_register(cancelamentos)) por_caixa[caixa] += n;
    std::vector<long long> aguardando;
    for (const auto& [caixa, n] : por_caixa) aguardando.push_back(n);
    return aguardando;
}

bool PostingCycle::Envios::vez_de(long long caixa) const {
    if (handled >= limite || sem_resposta.count(caixa) != 0) return false;
    const auto feitos = por_caixa.find(caixa);
    return feitos == por_caixa.end() || feitos->second < cota;
}

void PostingCycle::registra_linhas_sem_chave(const erp::Condition& vendas, const erp::Condition& cancelamentos) {
    const long long vendas_sem_chave = conta_sem_chave(context_.dtm, Tabela::Vendas, vendas);
    const long long cancelamentos_sem_chave = conta_sem_chave(context_.dtm, Tabela::Cancelamentos, cancelamentos);
    if (vendas_sem_chave + cancelamentos_sem_chave == 0) return;
    context_.activity.addList("Registros sem chave no ERP",
                              "vendas: " + std::to_string(vendas_sem_chave) +
                                  ", cancelamentos: " + std::to_string(cancelamentos_sem_chave) +
                                  " sem número, caixa ou data; não são enviados");
}

std::string PostingCycle::movements_path(long long caixa) const {
    const settings::Settings& settings = context_.settings;
    return service::movimientos_path(settings.idEmpresa, settings.idLocal, std::to_string(caixa));
}

// Committed at once, so a later stop of the cycle loses nothing accepted. A
// commit the database refused has been rolled back: the row keeps its state
// and the cycle ends as on any database failure, so the row is posted again
// by the next cycle rather than shown as done.
void PostingCycle::confirma(const RowKey& row, erp::SyncState codigoSinc) {
    try {
        context_.dtm.dtmApiCommit();
    } catch (const erp::DatabaseError& e) {
        // The row named before the server's reason.
        throw erp::DatabaseError(
            "estado " + erp::state_text(codigoSinc) + " de " + onde(row) + " não confirmado no banco: " + e.what(),
            e.sqlstate());
    }
}

template <typename Linha>
void PostingCycle::posta_linhas(const Leitura<Linha>& leitura, const erp::Condition& condicao, Envios& envios,
                                const std::function<WriteBack(Linha&)>& posta_linha,
                                const std::function<void(const Linha&, erp::SyncState)>& grava) {
    const bool codEmp = context_.settings.chkCodEmpArdeva;
    if (envios.handled >= envios.limite) return;
    leitura.abre(context_.dtm, condicao, envios.cota, envios.limite - envios.handled);
    std::size_t lidos = 0;
    int feitos = 0;
    for (std::vector<Linha> lote = leitura.le(context_.dtm, codEmp, kMostDocuments); !lote.empty();
         lote = leitura.le(context_.dtm, codEmp, kMostDocuments)) {
        lidos += lote.size();
        for (Linha& linha : lote) {
            // A register that took its share of the cycle (its sales first,
            // then its cancellations) or found no answer waits for the next.
            if (!envios.vez_de(linha.key.nro_cx)) continue;
            progresso(leitura.progresso, ++feitos, lidos);
            ++envios.handled;
            ++envios.por_caixa[linha.key.nro_cx];
            ++envios.report.posted;
            const WriteBack codigoSinc = posta_linha(linha);
            if (codigoSinc == kNadaAGravar) {
                ++envios.report.waiting;
                continue;
            }
            ++(*codigoSinc == erp::SyncState::Accepted ? envios.report.accepted : envios.report.refused);
            grava(linha, *codigoSinc);
            confirma(linha.key, *codigoSinc);
        }
    }
}

PostingCycle::WriteBack PostingCycle::julga_linha(const Textos& textos, const RowKey& row, bool aceito,
                                                 const std::function<std::string()>& texto_da_linha, Envios& envios,
                                                 const std::function<WriteBack()>& envia) {
    try {
        return envia();
    } catch (const DocumentError& error) {
        registra_documento_invalido(textos, row, error, texto_da_linha());
        return aceito ? kNadaAGravar : WriteBack(erp::SyncState::Refused);
    } catch (const service::TransportError& falha) {
        sem_resposta(envios, textos, row, falha);
        return kNadaAGravar;
    }
}

void PostingCycle::posta_vendas(service::PostSession& session, const erp::Condition& condicao, Envios& envios) {
    const Leitura<PendingSale> vendas{kEnviandoVendas, abre_vendas, le_vendas};
    posta_linhas<PendingSale>(
        vendas, condicao, envios,
        [&](PendingSale& venda) {
            return julga_linha(
                kVenda, venda.key, venda.aceito, [&] { return texto_da_venda(venda.receipt, venda.items); }, envios,
                [&] {
                    return posta(session, movements_path(venda.key.nro_cx),
                                 gera_json_venda(venda.receipt, venda.items), kVenda, venda.key, envios);
                });
        },
        [this](const PendingSale& venda, erp::SyncState codigoSinc) {
            grava_estado_venda(context_.dtm, venda.key, codigoSinc);
        });
}

void PostingCycle::posta_cancelamentos(service::PostSession& session, const erp::Condition& condicao,
                                       Envios& envios) {
    const Leitura<PendingCancellation> cancelamentos{kEnviandoCancelamentos, abre_cancelamentos, le_cancelamentos};
    posta_linhas<PendingCancellation>(
        cancelamentos, condicao, envios,
        [&](PendingCancellation& c) {
            const std::string path = movements_path(c.key.nro_cx);
            le_copia(context_.dtm, c);
            const WriteBack codigoSinc = julga_linha(
                kCancelamento1, c.key, c.aceito, [&] { return texto_do_cancelamento(c.record); }, envios,
                [&] {
                    // The sale is posted first, then its cancellation; the
                    // outcome of the cancellation is written back, never to
                    // the payment-text carrier of the same receipt. A sale the
                    // service did not take for a passing reason keeps the row
                    // as it was, so that both are posted again: a cancellation
                    // of a sale the service never received would otherwise be
                    // the last word. The two documents differ only in their
                    // number and flag, so the second builds whenever the first
                    // did; each is built when its post comes, so a large copy
                    // is held as one document at a time.
                    const WriteBack venda_aceita =
                        posta(session, path, gera_json_venda_delete(c.record, ""), kCancelamento1, c.key, envios);
                    const WriteBack cancelamento =
                        posta(session, path, gera_json_venda_delete(c.record, "-"), kCancelamento2, c.key, envios);
                    return venda_aceita == kNadaAGravar ? kNadaAGravar : cancelamento;
                });
            std::string().swap(c.record.MEMO_QUIL);  // a large copy is not kept for the rest of the batch
            return codigoSinc;
        },
        [this](const PendingCancellation& c, erp::SyncState codigoSinc) {
            grava_estado_cancelamento(context_.dtm, c, codigoSinc);
        });
}

void PostingCycle::sem_resposta(Envios& envios, const Textos& textos, const RowKey& row,
                                const service::TransportError& falha) {
    if (!envios.respondido && envios.primeira_falha) throw falha;
    if (!envios.primeira_falha) envios.primeira_falha = falha;
    envios.sem_resposta.insert(row.nro_cx);
    context_.activity.addList(textos.erro + onde(row), falha.what());
    context_.activity.addList("Caixa " + std::to_string(row.nro_cx) + " no próximo ciclo",
                              "o envio do cupom " + std::to_string(row.nro_cupom) +
                                  " ficou sem resposta; os outros caixas seguem agora");
}

void PostingCycle::progresso(const char* oque, int numero, std::size_t lidos) const {
    context_.progress(std::string(oque) + ": " + std::to_string(numero) + " de " + std::to_string(lidos));
}

void PostingCycle::fecha_se_devido(jobs::JobReport& report) {
    const std::int64_t now = scheduler_clock_.now();
    if (now <= context_.schedule.uPostFecha) return;
    context_.schedule.uPostFecha = now + context_.settings_file.controls().timerFecha;
    report.merge(closing_.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt));
}

PostingCycle::WriteBack PostingCycle::posta(service::PostSession& session, const std::string& path, Document document,
                                           const Textos& textos, const RowKey& row, Envios& envios) {
    WriteBack codigoSinc = kNadaAGravar;
    const std::string body = document.take_text();  // the body posted is the request view's text
    jobs::report_texts(envios.report, context_.progress, jobs::ShownTexts{body, std::nullopt, std::nullopt});
    const std::string OqueFoi = rotulo(textos, row);
    const DocumentAnswer answer = post_document(context_, session, path, body);
    envios.respondido = true;
    const Verdict verdict = retornoPost(OqueFoi, answer, body, envios);
    if (answer.error_status) {
        if (answer.status == 400) codigoSinc = erp::SyncState::Refused;
        jobs::report_texts(envios.report, context_.progress, jobs::ShownTexts{std::nullopt, answer.status_line, std::nullopt});
        context_.activity.addList(textos.erro + onde(row), answer.status_line);
    } else if (verdict.accepted) {
        codigoSinc = erp::SyncState::Accepted;
        context_.activity.addList(textos.aceito + onde(row), verdict.outcome);
    } else {
        if (answer.status == 400) codigoSinc = erp::SyncState::Refused;
        context_.activity.addList(textos.recusado + onde(row), "erro API=" + verdict.outcome);
    }
    return codigoSinc;
}

PostingCycle::Verdict PostingCycle::retornoPost(const std::string& OqueFoi, const DocumentAnswer& answer,
                                                   const std::string& request, Envios& envios) {
    // The diagnostic text goes into the log file and the ping answer: of a
    // long answer it keeps the beginning only.
    std::string diagnostic = std::to_string(answer.status) + kEndOfLine + answer.status_line + kEndOfLine +
                             service::answer_excerpt(answer.body, answer.cut_short) + kEndOfLine;
    const auto [aceito, texto] = tabela_de_respostas(answer.status);
    const Verdict verdict{aceito, std::to_string(answer.status) + texto};
    if (!aceito) diagnostic += request;
    jobs::report_texts(envios.report, context_.progress, jobs::ShownTexts{std::nullopt, std::nullopt, diagnostic});
    if (!aceito) {
        grava_log(OqueFoi, diagnostic);
        return verdict;
    }
    // The daily closing starts from the day of the first accepted post rather
    // than from 2020. A settings file that cannot be written must not stop the
    // posting: it is recorded and the date moves in memory.
    if (context_.settings_file.controls().edtDataUltFecha == settings::kFirstPostSetsDataUltFecha) {
        bool avisado = false;
        salva_ult_fecha(context_, context_.clock.now().date, avisado);
    }
    return verdict;
}

void PostingCycle::registra_documento_invalido(const Textos& textos, const RowKey& row, const DocumentError& error,
                                               const std::string& rowText) {
    // The operation names the row already; the message gives the reason alone.
    context_.activity.addList("Erro documento: " + onde(row), error.reason());
    grava_log(rotulo(textos, row), error.what() + std::string(kEndOfLine) + rowText);
}

// A log file that cannot be written is recorded and the cycle goes on: the
// outcome of the post is what must reach the ERP.
void PostingCycle::grava_log(const std::string& OqueFoi, const std::string& text) const {
    const std::string path = context_.log_folder.patLogErro() + OqueFoi + ".txt";
    if (!common::write_file(path, common::utf8_to_cp1252(text)))
        context_.activity.addList("Erro ao gravar log: " + OqueFoi, "Não foi possível gravar " + path);
}

}  // namespace quilmora::sales

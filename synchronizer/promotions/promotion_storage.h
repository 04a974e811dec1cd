#pragma once
// The promotion storage: the answer of the download written
// into the ERP's Quilmora_promo (one row per promotion) and Quilmora_item (one
// row per article of a promotion's condition and benefit), then every stored
// promotion missing from the answer or outside its validity made inactive.

#include <string>

#include "synchronizer/erp/statement_builders.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/jobs/job_context.h"

namespace quilmora::promotions {

inline constexpr const char* kPromocoesProcessadas = "Promoções processada sistema ZEL";

class PromotionStorage {
public:
    // `tables` are the program's in-memory tables; the run leaves in them what
    // it loaded last.
    PromotionStorage(jobs::JobContext context, JsonTables& tables) : context_(context), tables_(tables) {}

    // Stores `resposta`, the download's answer, in one transaction: every promotion
    // inserted or updated (active, with this run's sync id) with the articles
    // of the first group of each side; the promotions of earlier runs and
    // those outside their validity made inactive; one commit; then the
    // activity entry ("Promoções processada sistema ZEL", "Json= N /
    // Gravadas: M"). Every statement is prepared once per run.
    //
    // A promotion that cannot be stored is left out whole and recorded
    // ("Promoção não gravada: <id>", the reason) and the others are stored:
    // one of an unknown type, one whose id is no whole number, one whose
    // detail cannot be read, one with a value the ERP refuses (a date that is
    // none, a text too long). Any other failure (an answer without the
    // expected shape, a promotion without id, a lost connection) rolls the
    // whole run back and is thrown to the caller; the connection is closed
    // at the end in every case.
    void Trata_leitura_Json(const std::string& resposta);

private:
    // Writes the promotion of tblJson1's current row and its articles; false
    // when it was left out and nothing of it was written.
    bool grava_promocao(const std::string& strIdSinc);
    // The promotion's row and its articles, as one unit of the transaction:
    // when a part of it fails for the promotion's own data, what it wrote is
    // undone, the promotion is recorded as left out and false returned.
    bool escreve_promocao(const std::string& strIdSinc);
    void nao_gravada(const std::string& motivo);
    // Inserts the row of the promotion, or of an article of one side, or
    // updates it when it exists.
    void Sinc_desconto(const erp::PromotionRow& row);
    void Sinc_Itens(const erp::PromotionArticleRow& row);
    // "condiciones" or "beneficios": its groups into tblJson3, the first
    // group's articles into tblJson4.
    void Ler_condicao_beneficio(const std::string& OqueLerin);
    // "condicao" or "beneficio": one Quilmora_item row per article of tblJson4.
    void grava_condicao_beneficio(const std::string& OqueLerin);
    void desativa_promocoes(const std::string& strIdSinc);
    void confirma();

    jobs::JobContext context_;
    JsonTables& tables_;
    std::string id_;               // the promotion being written
    std::string StrTipoPromocao_;  // its ERP type name
};

}  // namespace quilmora::promotions

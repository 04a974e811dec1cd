#include "synchronizer/promotions/promotion_storage.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/encoding.h"
#include "common/errors.h"
#include "common/machine.h"
#include "common/numbers.h"
#include "synchronizer/promotions/detalhe_item.h"
#include "synchronizer/json/json_to_dataset.h"
#include "synchronizer/promotions/promotion_text.h"
#include "synchronizer/jobs/job_guards.h"

namespace quilmora::promotions {
namespace {

constexpr std::size_t kTextoNoErp = 50;

// The savepoint before each promotion's statements.
constexpr const char* kSavepointDaPromocao = "promocao";

// Seconds since 1970 of a local date-time, to compare two of them.
long long instante(const common::DateTime& t) { return t.date.serial() * 86400 + t.time.seconds_of_day(); }

std::string valor(double number) { return common::Formata_Valor_para_Sql(number); }

// An optional minus and digits only.
bool numero_inteiro(const std::string& text) {
    const std::size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + static_cast<long>(digits), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The reason of a failure that comes from the promotion's own data: a value
// the ERP refuses, a number of its detail that is none, a side whose groups
// are no array or nest too deep. Nothing for any other failure.
std::optional<std::string> falha_da_promocao(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const erp::DatabaseError& e) {
        if (e.refuses_data()) return e.what();
    } catch (const common::ConversionError& e) {
        return e.what();
    } catch (const json::JsonTypeError& e) {
        return e.what();
    } catch (const json::JsonDepthError& e) {
        return e.what();
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

void PromotionStorage::Trata_leitura_Json(const std::string& resposta) {
    const std::string parteInTotal = total_informado(resposta);
    json::JsonTable& promocoes = tables_.tblJson1;
    promocoes.close();
    json::JsonToDataset(promocoes, texto_das_promocoes(resposta));

    const std::string strIdSinc = std::to_string(common::Seconds(context_.clock));
    const jobs::ConnectionGuard connection(context_.dtm);
    jobs::conecta_erp(context_);
    int ctGrvaPromo = 0;
    for (promocoes.first(); !promocoes.eof(); promocoes.next()) {
        context_.progress("Gravando promoções: " + std::to_string(promocoes.current_row() + 1) + " de " +
                          std::to_string(promocoes.row_count()));
        if (grava_promocao(strIdSinc)) ++ctGrvaPromo;
    }
    desativa_promocoes(strIdSinc);
    // One commit for the whole run: the promotion tables hold either the run
    // before or this one, never half of it, also when the program is ended in
    // the middle.
    confirma();
    context_.activity.addList(kPromocoesProcessadas,
                              "Json= " + parteInTotal + " / Gravadas: " + std::to_string(ctGrvaPromo));
}

bool PromotionStorage::grava_promocao(const std::string& strIdSinc) {
    const json::JsonTable& p = tables_.tblJson1;
    id_ = p.text("id");
    // An answer that is not an array of promotions (a failure text) yields a
    // single row without id.
    if (id_.empty()) throw std::runtime_error("Resposta de promoções sem o formato esperado: promoção sem id");
    // A type matching none of the six would be stored under no name, or under
    // the type of the promotion before it.
    StrTipoPromocao_ = tipo_erp(p.text("tipo"));
    if (StrTipoPromocao_.empty()) {
        nao_gravada("Tipo de promoção desconhecido: " + p.text("tipo"));
        return false;
    }
    // The ERP would round an id with a fraction to another promotion's.
    if (!numero_inteiro(id_)) {
        nao_gravada("O id não é um número inteiro");
        return false;
    }
    return escreve_promocao(strIdSinc);
}

bool PromotionStorage::escreve_promocao(const std::string& strIdSinc) {
    // Firebird undoes a statement it refuses and goes on with the
    // transaction, but not what the promotion's statements before it wrote:
    // the savepoint takes the whole promotion back.
    erp::TdtmApi& dtm = context_.dtm;
    dtm.savepoint(kSavepointDaPromocao);
    try {
        const json::JsonTable& p = tables_.tblJson1;
        erp::PromotionRow row;
        row.id_prom = id_;
        row.tit_prom = common::utf8_left(p.text("titulo"), kTextoNoErp);
        row.desc_prom = common::utf8_left(p.text("descripcion"), kTextoNoErp);
        row.tipo_prom = StrTipoPromocao_;
        row.vig_in_dh = data_hora_erp(p.text("vigenciaDesde"));
        row.vig_out_dh = data_hora_erp(p.text("vigenciaHasta"));
        row.autor_prom = autor_da_promocao(p.text("autor"));
        row.atv_prom = "T";
        row.id_sinc = strIdSinc;
        row.lim_por_ticket = "0" + p.text("limitePromocionesPorTicket");
        Sinc_desconto(row);
        abre_detalhe(tables_);
        Ler_condicao_beneficio("condiciones");
        grava_condicao_beneficio("condicao");
        Ler_condicao_beneficio("beneficios");
        grava_condicao_beneficio("beneficio");
        return true;
    } catch (...) {
        const std::optional<std::string> motivo = falha_da_promocao(std::current_exception());
        if (!motivo) throw;
        dtm.rollback_to_savepoint(kSavepointDaPromocao);
        nao_gravada(*motivo);
        return false;
    }
}

void PromotionStorage::nao_gravada(const std::string& motivo) {
    context_.activity.addList("Promoção não gravada: " + id_, motivo);
}

void PromotionStorage::Sinc_desconto(const erp::PromotionRow& row) { context_.dtm.upsert_promotion(row); }

void PromotionStorage::Sinc_Itens(const erp::PromotionArticleRow& row) { context_.dtm.upsert_promotion_article(row); }

void PromotionStorage::Ler_condicao_beneficio(const std::string& OqueLerin) {
    // Only the first group of a side is read; an empty or missing side leaves
    // both tables closed, and no article of it is written.
    abre_grupos(tables_, OqueLerin);
    abre_artigos(tables_);
}

void PromotionStorage::grava_condicao_beneficio(const std::string& OqueLerin) {
    json::JsonTable& artigos = tables_.tblJson4;
    if (!artigos.active()) return;
    const json::JsonTable& detalhe = tables_.tblJson2;
    const double precio = detalhe.number("precio");
    const double cantidad = tables_.tblJson3.number("cantidad");
    // A fixed price is for the group's quantity; the ERP keeps the unit price.
    // Without a quantity there is nothing to divide by: the price stays whole.
    const double preco =
        StrTipoPromocao_ == "preco_fixo" && cantidad != 0 ? common::RoundZEL(precio / cantidad, 2) : precio;
    for (artigos.first(); !artigos.eof(); artigos.next()) {
        erp::PromotionArticleRow row;
        row.id_prom = id_;
        row.tipo_item = OqueLerin;
        row.preco_prom = valor(preco);
        row.desc_prom = valor(detalhe.number("descuento"));
        row.paga_prom = valor(detalhe.number("paga"));
        row.qtd_prom = valor(cantidad);
        row.nom_pro_prom = common::utf8_left(artigos.text("nombre"), kTextoNoErp);
        row.cod_bar_prom = artigos.text("codigoBarras");
        row.cod_red_prom = "0";
        Sinc_Itens(row);
    }
}

void PromotionStorage::desativa_promocoes(const std::string& strIdSinc) {
    erp::TdtmApi& dtm = context_.dtm;
    dtm.deactivate_promotions_of_other_runs(strIdSinc);

    // Ends included: a promotion whose window holds now stays active.
    const long long agora = instante(context_.clock.now());
    for (const erp::ActivePromotion& p : dtm.read_active_promotions()) {
        if (instante(p.vig_in_dh) > agora || instante(p.vig_out_dh) < agora) dtm.deactivate_promotion(p.id_prom);
    }
}

void PromotionStorage::confirma() {
    try {
        context_.dtm.dtmApiCommit();
    } catch (const erp::DatabaseError& e) {
        // The journal names the run, not the server's reason.
        throw erp::DatabaseError("Não foi possível confirmar a gravação das promoções no ERP", e.sqlstate());
    }
}

}  // namespace quilmora::promotions

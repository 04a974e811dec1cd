#include "synchronizer/promotions/promotion_storage.h"

#include <stdexcept>
#include <vector>

#include "common/encoding.h"
#include "common/machine.h"
#include "common/numbers.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/promotions/detalhe_item.h"
#include "synchronizer/promotions/json_to_dataset.h"
#include "synchronizer/promotions/promotion_text.h"

namespace promotions {
namespace {

constexpr const char* kPromo = "Quilmora_promo";
constexpr const char* kItem = "Quilmora_item";
constexpr std::size_t kTextoNoErp = 50;

// Seconds since 1970 of a local date-time, to compare two of them.
long long instante(const zel::DateTime& t) { return t.date.serial() * 86400 + t.time.seconds_of_day(); }

std::string valor(double number) { return zel::Formata_Valor_para_Sql(number); }

}  // namespace

void PromotionStorage::Trata_leitura_Json() {
    const std::string& answer = context_.state.mmoResult;
    const std::string parteInTotal = total_informado(answer);
    JsonTable& promocoes = tables_.tblJson1;
    promocoes.close();
    JsonToDataset(promocoes, texto_das_promocoes(answer));

    const std::string strIdSinc = std::to_string(zel::Seconds(context_.clock));
    const jobs::ConnectionGuard connection(context_.dtm);
    jobs::conecta_erp(context_);
    int ctGrvaPromo = 0;
    for (promocoes.first(); !promocoes.eof(); promocoes.next()) {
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
    const JsonTable& p = tables_.tblJson1;
    id_ = p.text("id");
    // An answer that is not an array of promotions (a failure text) yields a
    // single row without id.
    if (id_.empty()) throw std::runtime_error("Resposta de promoções sem o formato esperado: promoção sem id");
    // A type matching none of the six would be stored under no name, or under
    // the type of the promotion before it.
    StrTipoPromocao_ = tipo_erp(p.text("tipo"));
    if (StrTipoPromocao_.empty()) {
        context_.activity.addList("Promoção não gravada: " + id_, "Tipo de promoção desconhecido: " + p.text("tipo"));
        return false;
    }

    Sinc_desconto(erp::Condition().equal("id_prom", id_),
                  {"id_prom", id_,
                   "tit_prom", zel::utf8_left(p.text("titulo"), kTextoNoErp),
                   "desc_prom", zel::utf8_left(p.text("descripcion"), kTextoNoErp),
                   "tipo_prom", StrTipoPromocao_,
                   "vig_in_dh", data_hora_erp(p.text("vigenciaDesde")),
                   "vig_out_dh", data_hora_erp(p.text("vigenciaHasta")),
                   "autor_prom", autor_da_promocao(p.text("autor")),
                   "Atv_prom", "T",
                   "id_sinc", strIdSinc,
                   "lim_por_ticket", "0" + p.text("limitePromocionesPorTicket")});

    abre_detalhe(tables_);
    Ler_condicao_beneficio("condiciones");
    grava_condicao_beneficio("condicao");
    Ler_condicao_beneficio("beneficios");
    grava_condicao_beneficio("beneficio");
    return true;
}

void PromotionStorage::Sinc_desconto(const erp::Condition& condicaoIn, const erp::ColumnValues& MatIn) {
    sincroniza(kPromo, condicaoIn, MatIn);
}

void PromotionStorage::Sinc_Itens(const erp::Condition& condicaoIn, const erp::ColumnValues& MatIn) {
    sincroniza(kItem, condicaoIn, MatIn);
}

void PromotionStorage::sincroniza(const char* tabela, const erp::Condition& condicaoIn,
                                  const erp::ColumnValues& MatIn) {
    erp::TdtmApi& dtm = context_.dtm;
    if (dtm.SelectFile("1", tabela, condicaoIn)) {
        dtm.UPDATEFILE_Matriz(tabela, condicaoIn, MatIn);
    } else {
        dtm.INSERTFILE(tabela, MatIn);
    }
}

void PromotionStorage::Ler_condicao_beneficio(const std::string& OqueLerin) {
    // Only the first group of a side is read; an empty or missing side leaves
    // both tables closed, and no article of it is written.
    abre_grupos(tables_, OqueLerin);
    abre_artigos(tables_);
}

void PromotionStorage::grava_condicao_beneficio(const std::string& OqueLerin) {
    JsonTable& artigos = tables_.tblJson4;
    if (!artigos.active()) return;
    const JsonTable& detalhe = tables_.tblJson2;
    const double precio = detalhe.number("precio");
    const double cantidad = tables_.tblJson3.number("cantidad");
    // A fixed price is for the group's quantity; the ERP keeps the unit price.
    // Without a quantity there is nothing to divide by: the price stays whole.
    const double preco =
        StrTipoPromocao_ == "preco_fixo" && cantidad != 0 ? zel::RoundZEL(precio / cantidad, 2) : precio;
    for (artigos.first(); !artigos.eof(); artigos.next()) {
        const std::string codigoBarras = artigos.text("codigoBarras");
        const erp::Condition artigo =
            erp::Condition().equal("id_prom", id_).equal("cod_bar_prom", codigoBarras).equal("tipo_item", OqueLerin);
        Sinc_Itens(artigo,
                   {"id_prom", id_,
                    "tipo_item", OqueLerin,
                    "preco_prom", valor(preco),
                    "desc_prom", valor(detalhe.number("descuento")),
                    "paga_prom", valor(detalhe.number("paga")),
                    "qtd_prom", valor(cantidad),
                    "nom_pro_prom", zel::utf8_left(artigos.text("nombre"), kTextoNoErp),
                    "cod_bar_prom", codigoBarras,
                    "cod_red_prom", "0"});
    }
}

void PromotionStorage::desativa_promocoes(const std::string& strIdSinc) {
    erp::TdtmApi& dtm = context_.dtm;
    dtm.UPDATEFILE_Matriz(kPromo, erp::Condition().not_equal("id_sinc", strIdSinc), {"atv_prom", "F"});

    // Ends included: a promotion whose window holds now stays active.
    const long long agora = instante(context_.clock.now());
    std::vector<std::string> fora_da_vigencia;
    if (dtm.SelectFile("1", kPromo, erp::Condition().equal("atv_prom", "T"))) {
        for (erp::Query& q = dtm.qrySelect1; !q.eof(); q.next()) {
            if (instante(q.timestamp("vig_in_dh")) > agora || instante(q.timestamp("vig_out_dh")) < agora) {
                fora_da_vigencia.push_back(std::to_string(q.integer("id_prom")));
            }
        }
    }
    dtm.qrySelect1.close();
    for (const std::string& id : fora_da_vigencia) {
        dtm.UPDATEFILE_Matriz(kPromo, erp::Condition().equal("id_prom", id), {"atv_prom", "F"});
    }
}

void PromotionStorage::confirma() {
    if (!context_.dtm.dtmApiCommit()) {
        throw erp::DatabaseError("Não foi possível confirmar a gravação das promoções no ERP");
    }
}

}  // namespace promotions

#pragma once
// The rows the promotion storage writes into Quilmora_promo and Quilmora_item
// and reads back. The values go as the ERP takes them, each bound as text:
// numbers with a point, date-times as "MM/DD/AAAA HH:MM:SS".

#include <string>

#include "common/dates.h"

namespace quilmora::erp {

// A promotion's row of Quilmora_promo.
struct PromotionRow {
    std::string id_prom;
    std::string tit_prom;
    std::string desc_prom;
    std::string tipo_prom;
    std::string vig_in_dh;
    std::string vig_out_dh;
    std::string autor_prom;
    std::string atv_prom;  // "T" active, "F" not
    std::string id_sinc;   // the run that wrote it
    std::string lim_por_ticket;
};

// An article of a promotion's condition or benefit, a row of Quilmora_item.
struct PromotionArticleRow {
    std::string id_prom;
    std::string tipo_item;  // "condicao" or "beneficio"
    std::string preco_prom;
    std::string desc_prom;
    std::string paga_prom;
    std::string qtd_prom;
    std::string nom_pro_prom;
    std::string cod_bar_prom;
    std::string cod_red_prom;
};

// An active promotion of Quilmora_promo and its window.
struct ActivePromotion {
    long long id_prom = 0;
    common::DateTime vig_in_dh;
    common::DateTime vig_out_dh;
};

}  // namespace quilmora::erp

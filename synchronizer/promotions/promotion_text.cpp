/*
 * Cuts the service's texts by delimiters and character positions, without parsing them, into array
 * texts for JsonToDataset and values for the ERP. The cuts rely on the layout of the answer, such
 * as which bracket or colon comes first.
 */
#include "synchronizer/promotions/promotion_text.h"

#include <array>
#include <utility>

#include "common/encoding.h"
#include "common/text.h"

namespace quilmora::promotions {
namespace {

// `count` characters from the 1-based character `start`; fewer, or none, when
// the text is shorter.
std::string copia(std::string_view text, std::size_t start, std::size_t count) {
    const std::u32string characters = common::utf8_decode(text);
    // Start 0 would wrap around in start - 1, and substr throws for a position beyond the end.
    if (start < 1 || start > characters.size()) return {};
    return common::utf8_encode(std::u32string_view(characters).substr(start - 1, count));
}

std::string sem_ultimo_caractere(std::string_view text) {
    const std::size_t length = common::utf8_length(text);
    return length == 0 ? std::string() : common::utf8_left(text, length - 1);
}

}  // namespace

std::string total_informado(std::string_view answer) {
    // From {"total":12,"x":[...] the part before the bracket is kept, then the part before the
    // comma, then what follows the colon: 12.
    const std::string antes_da_lista = common::StringDelimitador(answer, "[", "inicio");
    return common::StringDelimitador(common::StringDelimitador(antes_da_lista, ",", "inicio"), ":", "resto");
}

std::string texto_das_promocoes(std::string_view answer) {
    // From {"x":[{...}]} the rest after the bracket is {...}]}; dropping the outer brace and
    // putting the bracket back gives [{...}].
    return "[" + sem_ultimo_caractere(common::StringDelimitador(answer, "[", "resto"));
}

std::string texto_do_detalhe(std::string_view detalles) { return "[" + std::string(detalles) + "]"; }

std::string texto_dos_grupos(std::string_view lado) {
    // {"x":[{...}]} becomes [{...}]: the member's name goes with the colon, the outer brace with
    // the last character.
    return sem_ultimo_caractere(common::StringDelimitador(lado, ":", "resto"));
}

std::string tipo_erp(std::string_view tipo) {
    static const std::array<std::pair<const char*, const char*>, 6> kTipos = {{
        {"Descuento_Fijo", "desconto_fixo"},
        {"Precio_fijo", "preco_fixo"},
        {"Lleva_paga", "leva_paga"},
        {"Adicional_descuento", "adicional_desconto"},
        {"Adicional_regalo", "adicional_regalo"},
        {"Descuento_Variable", "desconto_variavel"},
    }};
    for (const auto& [servico, erp] : kTipos) {
        if (common::Tem_Palavra_no_Texto(servico, tipo)) return erp;
    }
    // grava_promocao takes the empty text as an unknown type and leaves the promotion out.
    return {};
}

std::string autor_da_promocao(std::string_view autor) {
    const std::string valor = common::StringDelimitador(common::StringDelimitador(autor, ":", "resto"), "}", "inicio");
    return common::TrocaLetra(valor, "\"", "");
}

std::string data_hora_erp(std::string_view vigencia) {
    // Turns YYYY-MM-DDThh:mm:ss into MM/DD/YYYY hh:mm:ss; an empty text gives only the separators.
    return copia(vigencia, 6, 2) + "/" + copia(vigencia, 9, 2) + "/" + copia(vigencia, 1, 4) + " " +
           copia(vigencia, 12, 8);
}

}  // namespace quilmora::promotions

/*
 * Text steps that make a poll's answer usable: one cuts it down to the request rows, the others
 * check a row's day and register before a job is run for it.
 */
#include "synchronizer/sales/resend_list_text.h"

#include <utility>

#include "common/text.h"

namespace quilmora::sales {

void reduz_resposta(std::string& answer) {
    answer = common::StringDelimitador(answer, "{", "Resto");
    // Reversed, so that a cut at the first match finds the last brace: [{"a":1},{"b":2}] ends as
    // "a":1},{"b":2.
    answer = common::InverteTexto(answer);
    answer = common::StringDelimitador(answer, "}", "Resto");
    answer = common::InverteTexto(answer);
}

std::optional<common::Date> dia_solicitado(const std::string& fecha) {
    // The length is checked first, so no index below runs past the text.
    if (fecha.size() != 10 || fecha[4] != '-' || fecha[7] != '-') return std::nullopt;
    int partes[3] = {0, 0, 0};
    const std::pair<std::size_t, std::size_t> posicoes[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        for (std::size_t at = posicoes[i].first; at < posicoes[i].first + posicoes[i].second; ++at) {
            if (fecha[at] < '0' || fecha[at] > '9') return std::nullopt;
            partes[i] = partes[i] * 10 + (fecha[at] - '0');
        }
    }
    // Digits alone are not enough: 2024-02-30 gets this far and is refused here.
    if (!common::is_valid_date(partes[0], partes[1], partes[2])) return std::nullopt;
    return common::Date{partes[0], partes[1], partes[2]};
}

bool caixa_solicitada(const std::string& codigoCaja) {
    for (const char c : codigoCaja) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace quilmora::sales

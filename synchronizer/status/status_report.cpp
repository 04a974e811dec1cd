// The status as text for a person and as JSON for monitoring tools.

#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "synchronizer/erp/sync_state.h"
#include "synchronizer/status/sync_status.h"

namespace quilmora::status {
namespace {

using Json = nlohmann::ordered_json;

// Formata_Data takes a date and a time together; the half the pattern does not use is left at its
// default. The JSON uses this fixed order, while the text for a person goes through
// common::short_date.
std::string iso_date(const common::Date& d) { return common::Formata_Data({d, {}}, "AAAA-MM-DD"); }
std::string hora(const common::TimeOfDay& t) { return common::Formata_Data({{}, t}, "HH:MM:SS"); }
// Two spellings of a moment exist side by side: this one for the text, and iso_date joined to hora
// by a "T" for the JSON.
std::string momento(const common::DateTime& t) { return common::short_date(t.date) + " " + hora(t.time); }

// "24", or "1,5" with a decimal comma.
std::string horas(double h) {
    // A whole number of hours prints without decimals. Anything else is rounded to two places and
    // loses its trailing zeros before the point becomes a comma: 0.25 gives "0,25", and 2.5 goes
    // from "2.50" to "2.5" to "2,5".
    if (h == std::floor(h)) return std::to_string(static_cast<long long>(h));
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", h);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    s[s.find('.')] = ',';
    return s;
}

// "3 dias, 2 h e 5 min"; "menos de 1 min".
std::string idade(long long segundos) {
    // Each unit is taken from the remainder of the larger one, and leftover seconds are dropped.
    // 266700 s is 3 days (259200), then 7500 s left, which is 2 h and 5 min.
    const long long dias = segundos / 86400;
    const long long h = segundos % 86400 / 3600;
    const long long min = segundos % 3600 / 60;
    if (dias == 0 && h == 0 && min == 0) return "menos de 1 min";
    std::string texto;
    if (dias > 0) texto = std::to_string(dias) + (dias == 1 ? " dia, " : " dias, ");
    // Hours appear once there are days, even when they are zero, so no unit is skipped in the
    // middle: 86400 s reads "1 dia, 0 h e 0 min", while 300 s reads just "5 min".
    if (dias > 0 || h > 0) texto += std::to_string(h) + " h e ";
    return texto + std::to_string(min) + " min";
}

// Prints one table for either kind of row: `qual` picks the vendas or the cancelamentos counter of
// each register. `total` comes from the caller and is not added up here, so the last line shows
// what the backlog reports.
void tabela(std::ostringstream& out, const char* titulo, const char* const colunas[4], const Pendencias& p,
            Contagem PorCaixa::*qual, const Contagem& total) {
    // Large enough for any values: five numbers of 20 characters, the spaces between them, the
    // indent and the newline make 107 characters. snprintf would cut a longer line and lose its
    // newline.
    char linha[128];
    out << titulo << "\n";
    // The widths must match those in `escreve`, or the headings drift from their numbers. printf
    // pads by bytes, so an accented UTF-8 heading would come out short; the ones passed in are
    // plain ASCII.
    std::snprintf(linha, sizeof linha, "  %6s %11s %10s %11s %8s\n", "Caixa", colunas[0], colunas[1], colunas[2],
                  colunas[3]);
    out << linha;
    const auto escreve = [&](const std::string& caixa, const Contagem& c) {
        std::snprintf(linha, sizeof linha, "  %6s %11lld %10lld %11lld %8lld\n", caixa.c_str(), c.aguardando,
                      c.aceitos, c.rejeitados, c.outros);
        out << linha;
    };
    for (const PorCaixa& caixa : p.caixas) {
        const Contagem& c = caixa.*qual;
        // A register holds counters for both tables, so it can have rows in one and none in the
        // other; it is left out where all four are zero. The total line is printed regardless.
        if (c.aguardando + c.aceitos + c.rejeitados + c.outros > 0) escreve(std::to_string(caixa.caixa), c);
    }
    escreve("Total", total);
}

// `nenhum` is passed in because the word must agree in gender with the title: "nenhuma" for a
// sale, "nenhum" for a cancellation.
void mais_antigo(std::ostringstream& out, const char* titulo, const char* nenhum, const std::optional<Aguardando>& a,
                 const common::DateTime& agora) {
    out << titulo << ": ";
    if (!a) {
        out << nenhum << "\n";
        return;
    }
    out << "caixa " << a->caixa << ", cupom " << a->cupom << " de " << common::short_date(a->data);
    if (a->hora) out << " " << hora(*a->hora);
    out << ", aguarda há " << idade(a->idade_segundos(agora));
    // Without a time the age runs from midnight and may be overstated, so the reader is told.
    if (!a->hora) out << " (contado do início do dia)";
    out << "\n";
}

void registro(std::ostringstream& out, const char* titulo, const std::optional<activity::JournalEntry>& e) {
    out << titulo << ": ";
    if (!e) {
        out << "nenhum nos arquivos de atividade\n";
        return;
    }
    out << momento(e->when) << "  " << e->operation;
    // An empty message is left out here, whereas the JSON keeps the member with an empty string.
    if (!e->message.empty()) out << "  " << e->message;
    out << "\n";
}

// Totals and single registers both pass through here, so their counters carry the same member
// names.
Json contagem(const Contagem& c) {
    return Json{{"aguardando", c.aguardando}, {"aceitos", c.aceitos}, {"rejeitados", c.rejeitados},
                {"outros", c.outros}};
}

Json aguardando(const std::optional<Aguardando>& a, const common::DateTime& agora) {
    // nullptr becomes a JSON null, which says that nothing is waiting.
    if (!a) return nullptr;
    // A missing time stays null, so it cannot be mistaken for a real 00:00:00. The age is still
    // given, counted from the start of the day.
    return Json{{"caixa", a->caixa},
                {"cupom", a->cupom},
                {"data", iso_date(a->data)},
                {"hora", a->hora ? Json(hora(*a->hora)) : Json(nullptr)},
                {"idade_segundos", a->idade_segundos(agora)}};
}

Json registro(const std::optional<activity::JournalEntry>& e) {
    if (!e) return nullptr;
    return Json{{"momento", iso_date(e->when.date) + "T" + hora(e->when.time)},
                {"operacao", e->operation},
                {"mensagem", e->message}};
}

}  // namespace

std::string texto_do_status(const SyncStatus& s) {
    std::ostringstream out;
    out << "Situação do sincronizador Quilmora em " << momento(s.agora) << "\n";
    out << "Pasta do programa: " << s.pasta << "\n";
    out << "Banco de dados do ERP: " << s.banco << "\n";
    out << "URL base: " << s.url_base << "\n";
    out << "Envio de vendas: " << (s.envio_de_vendas ? "ligado" : "DESLIGADO nas configurações (nada é enviado)")
        << "\n";
    out << "Empresa no ERP: "
        << (s.codigo_empresa_erp ? "código " + *s.codigo_empresa_erp
                                 : std::string("todas (código da empresa desligado)"))
        << "\n\n";

    // An unread backlog must not look like an empty one, so no zero counts are printed. The reason
    // in erro_erp is not part of this text; the JSON carries it.
    if (!s.pendencias) {
        out << "Vendas e cancelamentos: não lidos, o banco de dados do ERP não pôde ser lido\n";
    } else {
        const Pendencias& p = *s.pendencias;
        static const char* const kVendas[4] = {"Aguardando", "Aceitas", "Rejeitadas", "Outras"};
        static const char* const kCancelamentos[4] = {"Aguardando", "Aceitos", "Rejeitados", "Outros"};
        // The heading names the states by the numbers the ERP stores.
        const std::string titulo = "Vendas por caixa (estado " + erp::state_text(erp::SyncState::Pending) +
                                   " aguardando, " + erp::state_text(erp::SyncState::Accepted) + " aceita, " +
                                   erp::state_text(erp::SyncState::Refused) + " rejeitada):";
        tabela(out, titulo.c_str(), kVendas, p, &PorCaixa::vendas, p.vendas);
        tabela(out, "Cancelamentos por caixa:", kCancelamentos, p, &PorCaixa::cancelamentos, p.cancelamentos);
        // These rows are reported apart because the cycle leaves them out: waiting longer does not
        // get them sent. The line appears only when there is at least one.
        if (p.vendas_sem_chave + p.cancelamentos_sem_chave > 0) {
            out << "Aguardando sem número, caixa ou data (não são enviados): vendas " << p.vendas_sem_chave
                << ", cancelamentos " << p.cancelamentos_sem_chave << "\n";
        }
        mais_antigo(out, "Venda aguardando mais antiga", "nenhuma", p.venda_mais_antiga, s.agora);
        mais_antigo(out, "Cancelamento aguardando mais antigo", "nenhum", p.cancelamento_mais_antigo, s.agora);
        // Dereferencing is sound only in this branch: atrasado() has a value exactly when
        // pendencias does.
        out << (*s.atrasado() ? "ATENÇÃO: há registros aguardando há mais de " : "Nada aguarda há mais de ")
            << horas(s.idade_maxima_horas) << " h\n";
    }
    out << "\n";

    out << "Último fechamento: " << common::short_date(s.ultimo_fechamento) << "; dias a fechar até ontem: ";
    if (s.dias_a_fechar.vazio()) {
        out << "nenhum\n";
    } else {
        // A single day prints alone, as "1 (day)"; from two days on the range shows its first and
        // last day.
        out << s.dias_a_fechar.quantos() << " (" << common::short_date(s.dias_a_fechar.primeiro);
        if (s.dias_a_fechar.quantos() > 1) out << " a " << common::short_date(s.dias_a_fechar.ultimo);
        out << ")\n";
    }
    if (!s.configuracao_gravavel) {
        out << "ATENÇÃO: o arquivo de configuração " << s.arquivo_de_configuracao
            << " não pode ser gravado: a data do último fechamento só avança na memória, e cada início do"
               " sincronizador envia esses fechamentos de novo\n";
    }
    // The entry is present only when the journal's latest word on the clocks is that they
    // disagree; its own time is shown because the warning may be older than this report.
    if (const auto& relogio = s.registros.relogio_errado) {
        out << "ATENÇÃO: relógio do computador errado (dito em " << momento(relogio->when) << "): " << relogio->message
            << "\n";
    }
    registro(out, "Último envio aceito", s.registros.envio_aceito);
    registro(out, "Último erro", s.registros.erro);
    return out.str();
}

// Builds the object with the same members whether or not the ERP could be read, using null for
// what is unknown, so a reader need not test for missing names. ordered_json keeps them in the
// order they are assigned here.
std::string json_do_status(const SyncStatus& s) {
    Json j;
    j["momento"] = iso_date(s.agora.date) + "T" + hora(s.agora.time);
    j["pasta"] = s.pasta;
    j["banco"] = s.banco;
    j["url_base"] = s.url_base;
    j["envio_de_vendas"] = s.envio_de_vendas;
    j["codigo_empresa_erp"] = s.codigo_empresa_erp ? Json(*s.codigo_empresa_erp) : Json(nullptr);
    // Null here means the backlog was read; a string explains why it was not.
    j["erro_erp"] = s.pendencias ? Json(nullptr) : Json(s.erro_erp);
    // Starts as an explicit array so that a backlog without registers gives [], distinct from the
    // null written when the ERP could not be read.
    Json caixas = Json::array();
    if (s.pendencias) {
        const Pendencias& p = *s.pendencias;
        j["vendas"] = contagem(p.vendas);
        j["cancelamentos"] = contagem(p.cancelamentos);
        for (const PorCaixa& c : p.caixas) {
            caixas.push_back(
                Json{{"caixa", c.caixa}, {"vendas", contagem(c.vendas)}, {"cancelamentos", contagem(c.cancelamentos)}});
        }
        j["caixas"] = caixas;
        j["sem_chave"] = Json{{"vendas", p.vendas_sem_chave}, {"cancelamentos", p.cancelamentos_sem_chave}};
        j["venda_mais_antiga"] = aguardando(p.venda_mais_antiga, s.agora);
        j["cancelamento_mais_antigo"] = aguardando(p.cancelamento_mais_antigo, s.agora);
    } else {
        // Names the same members as the branch above, in the same order. A member added there has
        // to be added here too.
        for (const char* member :
             {"vendas", "cancelamentos", "caixas", "sem_chave", "venda_mais_antiga", "cancelamento_mais_antigo"}) {
            j[member] = nullptr;
        }
    }
    j["idade_maxima_horas"] = s.idade_maxima_horas;
    const std::optional<bool> late = s.atrasado();
    // Three outcomes: true, false, or null while the ERP is unread.
    j["atrasado"] = late ? Json(*late) : Json(nullptr);
    j["ultimo_fechamento"] = iso_date(s.ultimo_fechamento);
    j["configuracao_gravavel"] = s.configuracao_gravavel;
    // With no day to close, the bounds of the range mean nothing, so both become null beside the
    // count.
    const auto dia = [&](const common::Date& d) { return s.dias_a_fechar.vazio() ? Json(nullptr) : Json(iso_date(d)); };
    j["dias_a_fechar"] = Json{{"quantidade", s.dias_a_fechar.quantos()},
                              {"primeiro", dia(s.dias_a_fechar.primeiro)},
                              {"ultimo", dia(s.dias_a_fechar.ultimo)}};
    j["ultimo_envio_aceito"] = registro(s.registros.envio_aceito);
    j["ultimo_erro"] = registro(s.registros.erro);
    j["relogio_errado"] = registro(s.registros.relogio_errado);
    // A folder name need not be UTF-8: such bytes are replaced rather than fail.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quilmora::status

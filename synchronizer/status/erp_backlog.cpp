#include "synchronizer/status/erp_backlog.h"

#include <algorithm>
#include <map>
#include <string>

#include "synchronizer/erp/query.h"
#include "synchronizer/sales/selection.h"

namespace status {
namespace {

using sales::Tabela;

constexpr long long kSegundosPorDia = 86400;
// The payment-text carriers of QUILMORA_DELETE.
constexpr long long kPortadorDePagamento = 99;

void conta(Contagem& contagem, const erp::Query& q) {
    const long long n = q.integer("N");
    if (q.is_null("ESTADO")) {
        contagem.outros += n;
        return;
    }
    switch (q.integer("ESTADO")) {
    case 1: contagem.aguardando += n; break;
    case 2: contagem.aceitos += n; break;
    case 3: contagem.rejeitados += n; break;
    default: contagem.outros += n; break;
    }
}

// Every row the cycle could ever take (the company's, with their key), by
// register and state, in one pass over the table.
void conta_por_caixa(erp::Query& q, Tabela tabela, const shell::SharedState& state,
                     std::map<long long, PorCaixa>& caixas) {
    const erp::Condition selecao = sales::com_chave(sales::condicao_da_empresa(state));
    q.open(std::string("SELECT c.nro_cx AS caixa, ") + sales::coluna_de_estado(tabela) + " AS estado, COUNT(*) AS n " +
               "FROM " + sales::nome_da_tabela(tabela) + " c",
           selecao, "GROUP BY 1, 2");
    for (; !q.eof(); q.next()) {
        if (tabela == Tabela::Cancelamentos && !q.is_null("ESTADO") && q.integer("ESTADO") == kPortadorDePagamento) {
            continue;
        }
        PorCaixa& caixa = caixas[q.integer("CAIXA")];
        caixa.caixa = q.integer("CAIXA");
        conta(tabela == Tabela::Vendas ? caixa.vendas : caixa.cancelamentos, q);
    }
    q.close();
}

// The first row a "Pendentes-1" cycle would find waiting, oldest first.
std::optional<Aguardando> mais_antigo(erp::Query& q, Tabela tabela, const shell::SharedState& state) {
    const bool com_hora = tabela == Tabela::Vendas;
    q.open(std::string("SELECT FIRST 1 c.nro_cx, c.nro_cupom, c.data_cupom") + (com_hora ? ", c.hora" : "") +
               " FROM " + sales::nome_da_tabela(tabela) + " c",
           sales::com_chave(sales::condicao("Pendentes-1", tabela, "", state)),
           com_hora ? "ORDER BY c.data_cupom, c.hora NULLS FIRST, c.nro_cx, c.nro_cupom"
                    : "ORDER BY c.data_cupom, c.nro_cx, c.nro_cupom");
    std::optional<Aguardando> found;
    if (!q.eof()) {
        found = Aguardando{q.integer("NRO_CX"), q.integer("NRO_CUPOM"), q.date("DATA_CUPOM"), std::nullopt};
        if (com_hora && !q.is_null("HORA")) found->hora = q.time("HORA");
    }
    q.close();
    return found;
}

}  // namespace

void Contagem::soma(const Contagem& outra) {
    aguardando += outra.aguardando;
    aceitos += outra.aceitos;
    rejeitados += outra.rejeitados;
    outros += outra.outros;
}

long long Aguardando::idade_segundos(const zel::DateTime& agora) const {
    const long long desde = data.serial() * kSegundosPorDia + (hora ? hora->seconds_of_day() : 0);
    const long long ate = agora.date.serial() * kSegundosPorDia + agora.time.seconds_of_day();
    return std::max(0LL, ate - desde);
}

Pendencias le_pendencias(erp::Connection& connection, const shell::SharedState& state) {
    erp::Query q(connection);
    Pendencias p;
    std::map<long long, PorCaixa> caixas;
    conta_por_caixa(q, Tabela::Vendas, state, caixas);
    conta_por_caixa(q, Tabela::Cancelamentos, state, caixas);
    for (const auto& [numero, caixa] : caixas) {
        p.caixas.push_back(caixa);
        p.vendas.soma(caixa.vendas);
        p.cancelamentos.soma(caixa.cancelamentos);
    }
    p.vendas_sem_chave = sales::conta_sem_chave(q, Tabela::Vendas, sales::condicao("Pendentes-1", Tabela::Vendas, "", state));
    p.cancelamentos_sem_chave =
        sales::conta_sem_chave(q, Tabela::Cancelamentos, sales::condicao("Pendentes-1", Tabela::Cancelamentos, "", state));
    p.venda_mais_antiga = mais_antigo(q, Tabela::Vendas, state);
    p.cancelamento_mais_antigo = mais_antigo(q, Tabela::Cancelamentos, state);
    return p;
}

}  // namespace status

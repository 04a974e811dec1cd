#include "synchronizer/status/erp_backlog.h"

#include <algorithm>
#include <map>
#include <string>

#include "synchronizer/erp/query.h"
#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/selection.h"

namespace quilmora::status {
namespace {

using sales::Tabela;

constexpr long long kSegundosPorDia = 86400;

void conta(Contagem& contagem, long long estado, long long n) {
    switch (estado) {
    case erp::state_number(erp::SyncState::Pending): contagem.aguardando += n; break;
    case erp::state_number(erp::SyncState::Accepted): contagem.aceitos += n; break;
    case erp::state_number(erp::SyncState::Refused): contagem.rejeitados += n; break;
    default: contagem.outros += n; break;
    }
}

// Every row some mode of the cycle may take, by register and state, in one
// pass over the table: those with their key are counted by register; of those
// without it, the waiting ones, which the cycle leaves out.
void conta_por_caixa(erp::Query& q, Tabela tabela, const settings::Settings& settings,
                     std::map<long long, PorCaixa>& caixas, long long& sem_chave) {
    q.open(std::string("SELECT c.nro_cx AS caixa, ") + sales::coluna_de_estado(tabela) + " AS estado, IIF(" +
               sales::kSemChaveSql + ", 1, 0) AS sem_chave, COUNT(*) AS n FROM " + sales::nome_da_tabela(tabela) +
               " c",
           sales::condicao_de_todos(tabela, settings), "GROUP BY 1, 2, 3");
    for (; !q.eof(); q.next()) {
        // A NULL state is none of pending, accepted and refused.
        const long long estado = q.is_null("ESTADO") ? 0 : q.integer("ESTADO");
        if (q.integer("SEM_CHAVE") == 1) {
            if (estado == erp::state_number(erp::SyncState::Pending)) sem_chave += q.integer("N");
            continue;
        }
        PorCaixa& caixa = caixas[q.integer("CAIXA")];
        caixa.caixa = q.integer("CAIXA");
        conta(tabela == Tabela::Vendas ? caixa.vendas : caixa.cancelamentos, estado, q.integer("N"));
    }
    q.close();
}

// The first row a cycle of the pending rows would find waiting, oldest first.
std::optional<Aguardando> mais_antigo(erp::Query& q, Tabela tabela, const settings::Settings& settings) {
    const bool com_hora = tabela == Tabela::Vendas;
    q.open(
        std::string("SELECT FIRST 1 c.nro_cx, c.nro_cupom, c.data_cupom") + (com_hora ? ", c.hora" : "") + " FROM " +
            sales::nome_da_tabela(tabela) + " c",
        sales::com_chave(sales::condicao(scheduler::PendingRows{}, tabela, settings)),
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

long long Aguardando::idade_segundos(const common::DateTime& agora) const {
    const long long desde = data.serial() * kSegundosPorDia + (hora ? hora->seconds_of_day() : 0);
    const long long ate = agora.date.serial() * kSegundosPorDia + agora.time.seconds_of_day();
    return std::max(0LL, ate - desde);
}

Pendencias le_pendencias(erp::Connection& connection, const settings::Settings& settings) {
    erp::Query q(connection);
    Pendencias p;
    std::map<long long, PorCaixa> caixas;
    conta_por_caixa(q, Tabela::Vendas, settings, caixas, p.vendas_sem_chave);
    conta_por_caixa(q, Tabela::Cancelamentos, settings, caixas, p.cancelamentos_sem_chave);
    for (const auto& [numero, caixa] : caixas) {
        p.caixas.push_back(caixa);
        p.vendas.soma(caixa.vendas);
        p.cancelamentos.soma(caixa.cancelamentos);
    }
    p.venda_mais_antiga = mais_antigo(q, Tabela::Vendas, settings);
    p.cancelamento_mais_antigo = mais_antigo(q, Tabela::Cancelamentos, settings);
    return p;
}

}  // namespace quilmora::status

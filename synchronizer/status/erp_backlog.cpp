/*
 * Sums up how many sales and cancellations wait, were accepted or were refused, per register and
 * in total, and finds the oldest waiting row of each table. le_pendencias drives it: one grouped
 * read per table fills a shared map of registers, the totals are added up from that map, and two
 * further reads fetch the oldest rows. Rows without a key stay out of the map and so out of every
 * total; only the waiting ones are counted, separately.
 */
#include "synchronizer/status/erp_backlog.h"

#include <algorithm>
#include <map>
#include <string>

#include "synchronizer/erp/backlog_reads.h"
#include "synchronizer/erp/sync_state.h"
#include "synchronizer/sales/selection.h"

namespace quilmora::status {
namespace {

using sales::Tabela;

constexpr long long kSegundosPorDia = 86400;

// The count is added, not assigned, because several grouped rows may fall into the same bucket, as
// different unknown states do in outros.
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
void conta_por_caixa(erp::Connection& connection, Tabela tabela, const settings::Settings& settings,
                     std::map<long long, PorCaixa>& caixas, long long& sem_chave) {
    // The condition is built for the table at hand, so it must go to the read of that same table.
    const erp::Condition todos = sales::condicao_de_todos(tabela, settings);
    const std::vector<erp::StateCountRow> linhas = tabela == Tabela::Vendas
                                                       ? erp::receipt_states_by_register(connection, todos)
                                                       : erp::cancellation_states_by_register(connection, todos);
    for (const erp::StateCountRow& linha : linhas) {
        // A NULL state is none of pending, accepted and refused.
        const long long estado = linha.state.value_or(0);
        if (linha.without_key) {
            if (estado == erp::state_number(erp::SyncState::Pending)) sem_chave += linha.count;
            continue;
        }
        // The first row of a register creates its entry; the pass over the other table finds it
        // again, so sales and cancellations of a register meet in one PorCaixa.
        PorCaixa& caixa = caixas[linha.nro_cx];
        caixa.caixa = linha.nro_cx;
        conta(tabela == Tabela::Vendas ? caixa.vendas : caixa.cancelamentos, estado, linha.count);
    }
}

// The first row a cycle of the pending rows would find waiting, oldest first.
std::optional<Aguardando> mais_antigo(erp::Connection& connection, Tabela tabela, const settings::Settings& settings) {
    // Restricted to rows with a key, in line with the counts: a waiting row without one is never
    // reported as the oldest.
    const erp::Condition pendentes = sales::com_chave(sales::condicao(jobs::PendingRows{}, tabela, settings));
    const std::optional<erp::WaitingRow> linha = tabela == Tabela::Vendas
                                                     ? erp::oldest_receipt(connection, pendentes)
                                                     : erp::oldest_cancellation(connection, pendentes);
    if (!linha) return std::nullopt;
    return Aguardando{linha->nro_cx, linha->nro_cupom, linha->data_cupom, linha->hora};
}

}  // namespace

void Contagem::soma(const Contagem& outra) {
    aguardando += outra.aguardando;
    aceitos += outra.aceitos;
    rejeitados += outra.rejeitados;
    outros += outra.outros;
}

// Both moments become seconds on one day count, so midnight needs no special case: from 23:00 to
// 01:00 the next day is 86400 + 3600 - 82800 = 7200. A row without an hour counts from the start
// of its day.
long long Aguardando::idade_segundos(const common::DateTime& agora) const {
    const long long desde = data.serial() * kSegundosPorDia + (hora ? hora->seconds_of_day() : 0);
    const long long ate = agora.date.serial() * kSegundosPorDia + agora.time.seconds_of_day();
    // A row dated later than `agora` gives 0, not a negative age.
    return std::max(0LL, ate - desde);
}

Pendencias le_pendencias(erp::Connection& connection, const settings::Settings& settings) {
    Pendencias p;
    std::map<long long, PorCaixa> caixas;
    conta_por_caixa(connection, Tabela::Vendas, settings, caixas, p.vendas_sem_chave);
    conta_por_caixa(connection, Tabela::Cancelamentos, settings, caixas, p.cancelamentos_sem_chave);
    // The map is ordered by register number, so caixas comes out ascending and without duplicates.
    for (const auto& [numero, caixa] : caixas) {
        p.caixas.push_back(caixa);
        p.vendas.soma(caixa.vendas);
        p.cancelamentos.soma(caixa.cancelamentos);
    }
    p.venda_mais_antiga = mais_antigo(connection, Tabela::Vendas, settings);
    p.cancelamento_mais_antigo = mais_antigo(connection, Tabela::Cancelamentos, settings);
    return p;
}

}  // namespace quilmora::status

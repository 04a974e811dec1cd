#pragma once
// What the ERP holds for the posting cycle, counted under the cycle's own
// selection rules: receipts and cancellation records by register and sync
// state, the oldest of each still waiting, and the waiting rows the cycle
// leaves out because they lack their key.

#include <optional>
#include <vector>

#include "common/dates.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::status {

// Rows by sync state (erp::SyncState): pending, accepted, refused, and any
// other state a cycle takes only by day (for receipts a NULL state too). Rows
// no mode of the cycle takes are not counted: another company's while the
// company-code option is on, and the payment-text carriers among the
// cancellation records.
struct Contagem {
    long long aguardando = 0;
    long long aceitos = 0;
    long long rejeitados = 0;
    long long outros = 0;

    void soma(const Contagem& outra);
};

struct PorCaixa {
    long long caixa = 0;
    Contagem vendas;
    Contagem cancelamentos;
};

// A row waiting to be posted. A cancellation record has no time of day.
struct Aguardando {
    long long caixa = 0;
    long long cupom = 0;
    common::Date data;
    std::optional<common::TimeOfDay> hora;

    // Seconds it has waited at `agora`, counted from its day and time; a row
    // without a time counts from the start of its day, so its age is never
    // understated. Never negative.
    long long idade_segundos(const common::DateTime& agora) const;
};

struct Pendencias {
    std::vector<PorCaixa> caixas;  // by register number
    Contagem vendas;               // every register
    Contagem cancelamentos;
    long long vendas_sem_chave = 0;  // waiting, without number, register or day
    long long cancelamentos_sem_chave = 0;
    std::optional<Aguardando> venda_mais_antiga;  // by day and time of day
    std::optional<Aguardando> cancelamento_mais_antigo;  // by day
};

// Reads the backlog through `connection`, under the selection rules of the
// posting cycle for the company option of `state`. Throws erp::DatabaseError.
Pendencias le_pendencias(erp::Connection& connection, const settings::Settings& settings);

}  // namespace quilmora::status

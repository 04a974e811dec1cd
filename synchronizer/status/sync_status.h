#pragma once
// The synchronizer's status as support staff need it on the phone with a
// store: the ERP's backlog under the posting cycle's selection rules, the
// daily closings still to come, the base URL and the last accepted post and
// last error of the activity journal. It only reads: the settings file, the
// ERP through a read-only transaction that waits for nothing and blocks
// nobody, and the journal files. It takes no busy flag, writes nothing and
// creates no folder, so it may run while the synchronizer runs.

#include <optional>
#include <string>

#include "common/clock.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/status/activity_history.h"
#include "synchronizer/status/erp_backlog.h"

namespace quilmora::status {

// Exit statuses of quilmora-sync --status.
inline constexpr int kSemAtraso = 0;
inline constexpr int kErpIlegivel = 1;
inline constexpr int kComAtraso = 3;

inline constexpr double kIdadeMaximaPadraoHoras = 24;

struct SyncStatus {
    common::DateTime agora;
    std::string pasta;    // the program folder
    std::string banco;    // the ERP database name of the settings
    std::string url_base;  // the one a start of the synchronizer chooses
    bool envio_de_vendas = true;
    std::optional<std::string> codigo_empresa_erp;  // when the company-code option is on

    // The ERP's backlog, or why it could not be read.
    std::optional<Pendencias> pendencias;
    std::string erro_erp;

    common::Date ultimo_fechamento;
    sales::DiasAFechar dias_a_fechar;
    // The settings file, and whether this user may write it. One that cannot
    // be written keeps the last closing date where it is: the synchronizer
    // moves it in memory only, and each of its starts posts those closings
    // again.
    std::string arquivo_de_configuracao;
    bool configuracao_gravavel = true;
    UltimosRegistros registros;

    double idade_maxima_horas = kIdadeMaximaPadraoHoras;

    // Whether a waiting sale or cancellation record is older than the maximum
    // age; nothing while the ERP could not be read.
    std::optional<bool> atrasado() const;
    // kErpIlegivel while the ERP could not be read; otherwise kComAtraso
    // when something waits longer than the maximum age or the journal's
    // latest word on the clocks is that they disagree, and kSemAtraso else.
    int codigo_de_saida() const;
};

// Reads the status of the synchronizer in `programFolder` (ending in the path
// separator) at `clock`'s time. An ERP that cannot be read is reported in
// erro_erp, never thrown.
SyncStatus le_status(const std::string& programFolder, const common::Clock& clock, double idade_maxima_horas);

// For a person: Portuguese text, one fact a line.
std::string texto_do_status(const SyncStatus& s);
// For monitoring tools: one JSON object with stable member names.
std::string json_do_status(const SyncStatus& s);

}  // namespace quilmora::status

/*
 * Gathers one snapshot of the synchronizer and judges it. le_status loads the settings, fills in
 * what follows from them and the journal, and tries the ERP last, so a database failure still
 * leaves the rest filled in. An empty `pendencias` marks that failure; atrasado() turns it into no
 * answer and codigo_de_saida() into kErpIlegivel.
 */
#include "synchronizer/status/sync_status.h"

#include "common/files.h"
#include "common/platform/platform.h"
#include "synchronizer/activity/log_folder.h"
#include "synchronizer/erp/database_error.h"
#include "synchronizer/jobs/job_context.h"
#include "synchronizer/scheduler/synchronizer.h"
#include "synchronizer/settings/settings.h"

namespace quilmora::status {
namespace {

std::string log_root(const std::string& programFolder, const common::Date& today) {
    const std::vector<std::string> levels = activity::log_folder_levels(today);
    // Every month folder lies in the same two levels below the program folder.
    return programFolder + levels[0] + platform::kPathSeparator + levels[1] + platform::kPathSeparator;
}

}  // namespace

std::optional<bool> SyncStatus::atrasado() const {
    if (!pendencias) return std::nullopt;
    // The limit in seconds, fractions allowed: 1.5 h is 5400. The comparison is strict, so with 24
    // h a row aged exactly 86400 s is not late yet. A missing oldest row never counts as late.
    const double limite = idade_maxima_horas * 3600;
    const auto passou = [&](const std::optional<Aguardando>& a) {
        return a && static_cast<double>(a->idade_segundos(agora)) > limite;
    };
    return passou(pendencias->venda_mais_antiga) || passou(pendencias->cancelamento_mais_antigo);
}

int SyncStatus::codigo_de_saida() const {
    const std::optional<bool> late = atrasado();
    if (!late) return kErpIlegivel;
    // While the clocks disagree the closings may come late: that asks for a
    // look as a backlog does.
    return *late || registros.relogio_errado ? kComAtraso : kSemAtraso;
}

SyncStatus le_status(const std::string& programFolder, const common::Clock& clock, double idade_maxima_horas) {
    settings::SettingsStore settings(programFolder);
    settings.LoadConfig();
    const settings::Settings& config = settings.controls();

    SyncStatus s;
    // Taken once, so ages, days to close and the journal search all refer to the same instant.
    s.agora = clock.now();
    s.pasta = programFolder;
    s.banco = config.pathBDArdva;
    s.url_base = service::coleta_Url_Base(1, scheduler::urls_base(config), config.urlBase);
    s.envio_de_vendas = config.chkPostVenda;
    if (config.chkCodEmpArdeva) s.codigo_empresa_erp = sales::codigo_empresa(config);
    s.idade_maxima_horas = idade_maxima_horas;
    s.ultimo_fechamento = settings.controls().edtDataUltFecha;
    s.dias_a_fechar = sales::dias_a_fechar(s.ultimo_fechamento, s.agora.date);
    s.arquivo_de_configuracao = settings.file_path();
    s.configuracao_gravavel = common::may_replace_file(settings.file_path());
    s.registros = le_ultimos_registros(log_root(programFolder, s.agora.date), s.agora.date);

    try {
        jobs::exige_banco_configurado(config.pathBDArdva, settings.file_path());
        erp::Connection connection;
        connection.connect(config.pathBDArdva, config.usuarioBD, jobs::senha_do_banco(config),
                           erp::Connection::Access::ReadOnly);
        // Assigned only once the whole read has succeeded; an exception leaves it empty, never
        // half filled.
        s.pendencias = le_pendencias(connection, config);
    } catch (const erp::DatabaseError& e) {
        // Without a configured database name there is nothing to quote, so the error's own text
        // stands alone.
        s.erro_erp = config.pathBDArdva.empty() ? e.what()
                                                   : "Não foi possível ler o banco de dados do ERP \"" +
                                                         config.pathBDArdva + "\": " + e.what();
    }
    return s;
}

}  // namespace quilmora::status

#include "synchronizer/jobs/job_context.h"

#include "common/files.h"

namespace jobs {

void exige_banco_configurado(const std::string& pathBancoArdeva, const std::string& settingsFile) {
    if (!pathBancoArdeva.empty()) return;
    throw erp::DatabaseError("\"PATH ARDEVA\" está vazio em " + settingsFile +
                             (zel::file_exists(settingsFile) ? "" : " (arquivo não encontrado)"));
}

void conecta_erp(JobContext& context) {
    exige_banco_configurado(context.state.pathBancoArdeva, context.settings.file_path());
    context.dtm.pathBancoArdeva = context.state.pathBancoArdeva;
    context.dtm.database_user = context.state.usuarioBD;
    context.dtm.database_password = context.state.senhaBD;
    context.dtm.dtmConectArdeva(true);
}

}  // namespace jobs

#include "synchronizer/jobs/job_context.h"

#include <filesystem>

namespace jobs {

void conecta_erp(JobContext& context) {
    // Without a database name the client library would only speak of a file "".
    if (context.state.pathBancoArdeva.empty()) {
        const std::string& file = context.settings.file_path();
        throw erp::DatabaseError("\"PATH ARDEVA\" está vazio em " + file +
                                 (std::filesystem::exists(file) ? "" : " (arquivo não encontrado)"));
    }
    context.dtm.pathBancoArdeva = context.state.pathBancoArdeva;
    context.dtm.database_user = context.state.usuarioBD;
    context.dtm.database_password = context.state.senhaBD;
    context.dtm.dtmConectArdeva(true);
}

}  // namespace jobs

#include "synchronizer/jobs/job_context.h"

namespace jobs {

void conecta_erp(JobContext& context) {
    context.dtm.pathBancoArdeva = context.state.pathBancoArdeva;
    context.dtm.database_user = context.state.usuarioBD;
    context.dtm.database_password = context.state.senhaBD;
    context.dtm.dtmConectArdeva(true);
}

}  // namespace jobs

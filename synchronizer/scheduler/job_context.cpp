/*
 * Checks the settings the ERP and the service depend on at the moment they are needed, and opens
 * the ERP connection with them. An empty database path or a password protected on another computer
 * becomes an exception whose text tells the user what to put right.
 */
#include "synchronizer/scheduler/job_context.h"

#include "common/files.h"
#include "synchronizer/service/http_answer.h"

namespace quilmora::scheduler {

void exige_banco_configurado(const std::string& pathBancoArdeva, const std::string& settingsFile) {
    if (!pathBancoArdeva.empty()) return;
    throw erp::DatabaseError("\"PATH ARDEVA\" está vazio em " + settingsFile +
                             (common::file_exists(settingsFile) ? "" : " (arquivo não encontrado)"));
}

namespace {

// Short enough for the activity list, which keeps 100 characters.
std::string de_outro_computador(const char* senha, const char* chave) {
    return std::string("A senha ") + senha + " (" + chave +
           ") foi protegida em outro computador: digite-a de novo nas configurações";
}

}  // namespace

const std::string& senha_do_servico(const settings::Settings& settings) {
    if (settings.senhaDeOutroComputador) throw service::ServiceError(de_outro_computador("do serviço", "SENHA"));
    return settings.senha;
}

const std::string& senha_do_banco(const settings::Settings& settings) {
    if (settings.senhaBDDeOutroComputador) throw erp::DatabaseError(de_outro_computador("do banco", "SENHABD"));
    return settings.senhaBD;
}

void conecta_erp(JobContext& context) {
    exige_banco_configurado(context.settings.pathBDArdva, context.settings_file.file_path());
    // The password is fetched while the argument is being built: if that throws, the previous
    // connection settings stay and no connection is tried. An empty path has been reported before
    // this point, ahead of any password problem.
    context.dtm.set_connection_settings(
        {context.settings.pathBDArdva, context.settings.usuarioBD, senha_do_banco(context.settings)});
    context.dtm.dtmConectArdeva(true);
}

}  // namespace quilmora::scheduler

/*
 * Checks that the settings can be used before a job connects to the database or takes a password,
 * and stops it with an error that says what to put right. The error type follows the side
 * concerned, database or service.
 */
#include "synchronizer/jobs/job_context.h"

#include "common/files.h"
#include "synchronizer/service/http_answer.h"

namespace quilmora::jobs {

void exige_banco_configurado(const std::string& pathBancoArdeva, const std::string& settingsFile) {
    if (!pathBancoArdeva.empty()) return;
    throw erp::DatabaseError("\"PATH ARDEVA\" está vazio em " + settingsFile +
                             (common::file_exists(settingsFile) ? "" : " (arquivo não encontrado)"));
}

namespace {

// Why the password cannot be used, or nothing when it can. Short enough for
// the activity list, which keeps 100 characters.
std::string sem_senha(const char* senha, const char* chave, bool deOutroComputador,
                      const std::string& problemaChave) {
    const std::string nome = std::string("A senha ") + senha + " (" + chave + ")";
    // Tested first, so this advice wins when a key problem is reported as well. The message comes
    // to 96 characters for either password, which leaves little room for longer wording.
    if (deOutroComputador) return nome + " foi protegida em outro computador: digite-a de novo nas configurações";
    if (!problemaChave.empty()) return nome + " não pode ser aberta: " + problemaChave;
    return {};
}

}  // namespace

// The result refers into the settings object, so it lives no longer than that object and changes
// with it.
const std::string& senha_do_servico(const settings::Settings& settings) {
    const std::string motivo =
        sem_senha("do serviço", "SENHA", settings.senhaDeOutroComputador, settings.problemaChaveSenha);
    if (!motivo.empty()) throw service::ServiceError(motivo);
    return settings.senha;
}

const std::string& senha_do_banco(const settings::Settings& settings) {
    const std::string motivo =
        sem_senha("do banco", "SENHABD", settings.senhaBDDeOutroComputador, settings.problemaChaveSenhaBD);
    if (!motivo.empty()) throw erp::DatabaseError(motivo);
    return settings.senhaBD;
}

void conecta_erp(JobContext& context) {
    exige_banco_configurado(context.settings.pathBDArdva, context.settings_file.file_path());
    // The path and the password are both checked before the data module is given anything, so a
    // refusal leaves its earlier connection settings in place.
    context.dtm.set_connection_settings(
        {context.settings.pathBDArdva, context.settings.usuarioBD, senha_do_banco(context.settings)});
    context.dtm.dtmConectArdeva(true);
}

}  // namespace quilmora::jobs

/*
 * Sees to the key first, then protects the passwords of the settings file, and turns the outcome
 * into messages and an exit status.
 */
#include "synchronizer/cli/protect_passwords_command.h"

#include "synchronizer/settings/settings.h"

namespace quilmora::cli {

int run_protect_passwords(const std::string& folder, std::ostream& out, std::ostream& err) {
    settings::SettingsStore settings(folder);
    const std::string chave = settings.protege_chave();
    // A text from protege_chave is only reported: the run goes on, and the exit status depends on
    // the passwords alone.
    if (!chave.empty()) err << "quilmora-sync: " << chave << std::endl;
    try {
        const std::vector<std::string> protegidas = settings.protege_senhas();
        if (protegidas.empty()) out << "Nenhuma senha a proteger em " << settings.file_path() << "\n";
        for (const std::string& key : protegidas) out << key << " protegida em " << settings.file_path() << "\n";
        out << std::flush;
        return 0;
    } catch (const settings::SettingsError& e) {
        err << "quilmora-sync: " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace quilmora::cli

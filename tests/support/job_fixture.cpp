#include "tests/support/job_fixture.h"

namespace testing_support {

JobTest::JobTest(zel::DateTime now) : clock(now) {
    settings.LoadConfig();
    activity.open();
    state.settings.pathBDArdva = db.path();
    state.settings.usuarioBD = FirebirdTestDb::user();
    state.settings.senhaBD = FirebirdTestDb::password();
    state.settings.idEmpresa = "5";
    state.settings.idLocal = "1";
    state.settings.usuario = "loja";
    state.settings.senha = "senha";
    state.URL_BASE = service.base_url();
    state.podePostVenda = state.podeGetPromo = true;
}

std::vector<JournalRecord> JobTest::requests_to(const std::string& suffix) const {
    return requests_ending_in(service.journal(), suffix);
}

std::filesystem::path JobTest::log_file(const std::string& name) const {
    return std::filesystem::u8path(log_folder.patLogErro() + name);
}

std::vector<std::string> JobTest::entries() const {
    std::vector<std::string> texts;
    for (const shell::ActivityEntry& e : activity.entries()) texts.push_back(e.Operacao + " | " + e.Mensagem);
    return texts;
}

}  // namespace testing_support

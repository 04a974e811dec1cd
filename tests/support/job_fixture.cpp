#include "tests/support/job_fixture.h"

namespace testing_support {

JobTest::JobTest(zel::DateTime now) : clock(now) {
    settings.LoadConfig();
    activity.open();
    state.pathBancoArdeva = db.path();
    state.usuarioBD = FirebirdTestDb::user();
    state.senhaBD = FirebirdTestDb::password();
    state.edtidEmpresa = "5";
    state.edtidLocal = "1";
    state.edtUsuario = "loja";
    state.edtSenha = "senha";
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

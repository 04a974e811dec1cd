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
    state.patLogErro = folder.with_separator();
    state.podePostVenda = state.podeGetPromo = true;
}

std::vector<JournalRecord> JobTest::requests_to(const std::string& suffix) const {
    std::vector<JournalRecord> found;
    for (const JournalRecord& r : service.journal()) {
        const bool ends_with_suffix =
            r.path.size() >= suffix.size() &&
            r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (ends_with_suffix) found.push_back(r);
    }
    return found;
}

std::vector<std::string> JobTest::entries() const {
    std::vector<std::string> texts;
    for (const shell::ActivityEntry& e : activity.entries()) texts.push_back(e.Operacao + " | " + e.Mensagem);
    return texts;
}

}  // namespace testing_support

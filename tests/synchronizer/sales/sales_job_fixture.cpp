/*
 * Points a sales job at the test's own database, service and folder, then lets a test set the last
 * closing date and read back the requests sent and the activity recorded.
 */
#include "tests/synchronizer/sales/sales_job_fixture.h"

namespace testing_support {

SalesJobTest::SalesJobTest() {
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
    state.podePostVenda = state.podeGetPromo = state.chkpostVendas = true;
}

void SalesJobTest::set_last_closing(const zel::Date& day) {
    // The text written holds this one key under [CONF]; the reload after it is what brings the new
    // date into settings.
    write_file(settings.file_path(), "[CONF]\r\nDataUltFecha=" + zel::short_date(day) + "\r\n");
    settings.LoadConfig();
}

std::string SalesJobTest::settings_file_text() const { return read_file(settings.file_path()); }

std::vector<JournalRecord> SalesJobTest::posts_to(const std::string& suffix) const {
    return requests_ending_in(service.journal(), suffix);
}

std::vector<std::string> SalesJobTest::entries() const {
    std::vector<std::string> texts;
    // An entry with an empty Mensagem still ends in the separator, so expected texts must keep it.
    for (const shell::ActivityEntry& e : activity.entries()) texts.push_back(e.Operacao + " | " + e.Mensagem);
    return texts;
}

}  // namespace testing_support

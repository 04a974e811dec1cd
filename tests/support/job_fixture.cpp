/*
 * Connects the fixture's members once they are constructed: the job settings point at the test
 * database and the base URL at the local service, so a job given context() works against both. The
 * progress hook and the clock callback capture this, so they are valid only while the fixture
 * lives.
 */
#include "tests/support/job_fixture.h"

namespace quilmora::testing_support {

JobTest::JobTest(common::DateTime now) : clock(now) {
    settings.LoadConfig();
    activity.open();
    // Empty when db skipped the test; the rest of the constructor still runs.
    job_settings.pathBDArdva = db.path();
    job_settings.usuarioBD = FirebirdTestDb::user();
    job_settings.senhaBD = FirebirdTestDb::password();
    job_settings.idEmpresa = "5";
    job_settings.idLocal = "1";
    job_settings.usuario = "loja";
    job_settings.senha = "senha";
    base_url.URL_BASE = service.base_url();
    schedule.podePostVenda = schedule.podeGetPromo = true;
    progress.set_texts_hook([this](const jobs::ShownTexts& texts) { scheduler::apply(diagnostics, texts); });
    // The service's answers tell the time the test's clock keeps.
    clock.keep_in_step([this](std::int64_t utc) { service.set_clock(utc); });
}

std::vector<JournalRecord> JobTest::requests_to(const std::string& suffix) const {
    return requests_ending_in(service.journal(), suffix);
}

std::filesystem::path JobTest::log_file(const std::string& name) const {
    // The name is appended as is, so patLogErro() has to end in a separator.
    return std::filesystem::u8path(log_folder.patLogErro() + name);
}

std::vector<std::string> JobTest::entries() const {
    std::vector<std::string> texts;
    for (const activity::ActivityEntry& e : activity.entries()) texts.push_back(e.Operacao + " | " + e.Mensagem);
    return texts;
}

}  // namespace quilmora::testing_support

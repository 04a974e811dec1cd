#include "synchronizer/sales/job_context.h"

#include <filesystem>

namespace sales {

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

std::string codigo_empresa(const shell::SharedState& state) {
    return state.codEmpArdeva.empty() ? "0" : state.codEmpArdeva;
}

void salva_ult_fecha(JobContext& context, const zel::Date& day, bool& avisado) {
    try {
        context.settings.SalvaUltFecha(zel::short_date(day));
    } catch (const shell::SettingsError& error) {
        context.settings.controls().edtDataUltFecha = day;
        if (!avisado) context.activity.addList(shell::kErroNaOperacao, error.what());
        avisado = true;
    }
}

std::string sql_date(const zel::Date& date) { return zel::Formata_Data(zel::DateTime{date, {}}, "AAAA-MM-DD"); }

}  // namespace sales

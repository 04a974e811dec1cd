/*
 * Small helpers of the sales jobs for the company code, the last closing date and dates in SQL
 * conditions.
 */
#include "synchronizer/sales/job_context.h"

namespace sales {

std::string codigo_empresa(const shell::Settings& settings) {
    return settings.edtcodempardeva.empty() ? "0" : settings.edtcodempardeva;
}

void salva_ult_fecha(JobContext& context, const zel::Date& day, bool& avisado) {
    try {
        context.settings_file.SalvaUltFecha(zel::short_date(day));
    } catch (const shell::SettingsError& error) {
        context.settings_file.controls().edtDataUltFecha = day;
        // The flag belongs to the caller, so passing the same one for several days gives a single
        // entry.
        if (!avisado) context.activity.addList(shell::kErroNaOperacao, error.what());
        avisado = true;
    }
}

std::string sql_date(const zel::Date& date) { return zel::Formata_Data(zel::DateTime{date, {}}, "AAAA-MM-DD"); }

}  // namespace sales

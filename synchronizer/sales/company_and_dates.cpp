/*
 * Gives the sales jobs their company code and moves the last closing date, in memory alone when
 * the settings file fails.
 */
#include "synchronizer/sales/company_and_dates.h"

namespace quilmora::sales {

std::string codigo_empresa(const settings::Settings& settings) {
    return settings.edtcodempardeva.empty() ? "0" : settings.edtcodempardeva;
}

void salva_ult_fecha(JobContext& context, const common::Date& day, bool& avisado) {
    try {
        context.settings_file.SalvaUltFecha(common::short_date(day));
    } catch (const settings::SettingsError& error) {
        context.settings_file.controls().edtDataUltFecha = day;
        if (!avisado) context.activity.addList(activity::kErroNaOperacao, error.what());
        // Later failures stay silent until the caller clears the flag.
        avisado = true;
    }
}

}  // namespace quilmora::sales

#include "synchronizer/sales/job_context.h"

namespace sales {

std::string codigo_empresa(const shell::SharedState& state) {
    return state.codEmpArdeva.empty() ? "0" : state.codEmpArdeva;
}

std::string sql_date(const zel::Date& date) { return zel::Formata_Data(zel::DateTime{date, {}}, "AAAA-MM-DD"); }

}  // namespace sales

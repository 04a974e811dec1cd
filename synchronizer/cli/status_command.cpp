/*
 * Checks the age limit typed on the command line, and prints the status read from the program
 * folder, whose own code becomes the exit status.
 */
#include "synchronizer/cli/status_command.h"

#include <cstdlib>

namespace quilmora::cli {

std::optional<double> parse_hours(const std::string& text) {
    std::string number = text;
    bool point = false;
    // Only digits and one separator pass, so signs, exponents and spaces are refused: "1,5"
    // becomes "1.5", while "1.234,5" gives nothing.
    for (char& c : number) {
        if (c == ',') c = '.';
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    if (number.empty() || number == ".") return std::nullopt;
    return std::strtod(number.c_str(), nullptr);
}

int run_status(const std::string& folder, const StatusOptions& options, const common::Clock& clock, std::ostream& out,
               std::ostream& err) {
    const status::SyncStatus s = status::le_status(folder, clock, options.max_age_hours);
    out << (options.json ? status::json_do_status(s) : status::texto_do_status(s)) << std::flush;
    // The status is printed even without the ERP's part; the reason goes to err, apart from the
    // JSON on out.
    if (!s.pendencias) err << "quilmora-sync: " << s.erro_erp << std::endl;
    return s.codigo_de_saida();
}

}  // namespace quilmora::cli

#pragma once
// The state the jobs share through the synchronizer's main window: busy flags,
// due times, the jobs' copy of the settings, the base URL in use, the log
// folder and the texts of the last request, result and diagnostic.

#include <cstdint>
#include <string>

#include "common/dates.h"
#include "synchronizer/shell/settings.h"

namespace shell {

inline constexpr const char* kVersion = "2020.1104";

// The mode of the two send buttons, chosen by the main window's radio buttons.
enum class SendMode { Pendente1, Pendente3, Data };

struct SharedState {
    // Busy flags: a job starts only while its flag is set.
    bool podeGetPromo = false;
    bool podePostVenda = false;

    // Due times on the scheduler clock.
    std::int64_t uPostVenda = 0;
    std::int64_t uPostFecha = 0;
    std::int64_t uGetPromo = 0;
    std::int64_t uGetReenvio = 0;

    // The jobs' copy of the settings, taken each time the settings are loaded:
    // a job keeps the settings it began with while the settings form changes
    // them. A password protected on another computer sends nothing
    // (jobs::senha_do_servico, jobs::senha_do_banco).
    Settings settings;

    // The service connection.
    std::string URL_BASE;
    int qualUrlColeta = 1;
    std::string versaoPdv = kVersion;
    std::string VersaoRetaguarda = kVersion;
    std::string Query;      // path of the request in progress
    int codigoErro = 0;     // status of the last judged answer

    // The main window.
    std::string caption;
    bool btnguiaTesteVisible = false;
    SendMode modoEnvio = SendMode::Pendente1;
    zel::Date edtData;

    // The job in progress and how far it has come; empty while none runs.
    std::string progresso;

    // The last request document, the last result and the diagnostic text.
    std::string mmoRequest;
    std::string mmoResult;
    std::string mmoErro;
};

}  // namespace shell

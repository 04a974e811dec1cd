/*
 * Translates the window's send mode into the selections the posting and closing jobs take, reading
 * the state afresh on each call.
 */
#include "synchronizer/app/main_window_state.h"

#include <optional>

namespace quilmora::app {

jobs::PostingMode posting_mode(const MainWindowState& window) {
    switch (window.modoEnvio) {
    case SendMode::Pendente1: return jobs::PendingRows{};
    case SendMode::Pendente3: return jobs::RefusedRows{};
    case SendMode::Data: break;
    }
    // Reached in the day mode; the empty second member names no single register.
    return jobs::DayRows{window.edtData, std::nullopt};
}

jobs::ClosingDays closing_days(const MainWindowState& window) {
    return window.modoEnvio == SendMode::Data ? jobs::ClosingDays(window.edtData)
                                              : jobs::ClosingDays(jobs::PendingDays{});
}

}  // namespace quilmora::app

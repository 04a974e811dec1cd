#pragma once
// The last accepted post and the last error, read back from the activity
// journal: the "Atividade_AAAAMMDD.txt" files of every month's log folder,
// newest day first, up to today.

#include <optional>
#include <string>

#include "common/dates.h"
#include "synchronizer/activity/activity_journal.h"

namespace quilmora::status {

struct UltimosRegistros {
    // The last entry of a post the service accepted: a sale, either pass of a
    // cancellation, a daily closing.
    std::optional<activity::JournalEntry> envio_aceito;
    // The last entry whose operation begins with "Erro", as every entry of a
    // failure does.
    std::optional<activity::JournalEntry> erro;
    // The last entry saying that the computer's clock disagrees with the
    // service's, unless a later one says they agree again.
    std::optional<activity::JournalEntry> relogio_errado;
};

// How many days of journal files are read back at most, newest first.
inline constexpr int kDiasDeHistorico = 31;

// `log_root` is the folder holding the month folders (the program folder's
// "Quilmora/log/"). Files of days after `hoje` are passed over. A missing
// folder or file is no error: what is not found stays empty.
UltimosRegistros le_ultimos_registros(const std::string& log_root, const common::Date& hoje);

}  // namespace quilmora::status

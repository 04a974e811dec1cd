/*
 * Finds the latest accepted post, error and clock entry by walking the journal files back from the
 * newest day. The files are first gathered from the month folders and sorted; each day is then
 * read whole, line by line, and its latest entry of each kind kept. A day's finds fill only what
 * newer days left empty, so the newest day wins. The walk ends once all three kinds are found or
 * kDiasDeHistorico days have been read.
 */
#include "synchronizer/status/activity_history.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "common/files.h"
#include "common/platform/platform.h"
#include "synchronizer/sales/accepted_posts.h"
#include "synchronizer/sales/daily_closing.h"

namespace quilmora::status {
namespace {

struct JournalFile {
    common::Date day;
    std::string path;
};

bool begins_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Compares by prefix, so an operation with further text after the accepted name still counts.
bool envio_aceito(const activity::JournalEntry& e) {
    return std::any_of(std::begin(sales::kEnviosAceitos), std::end(sales::kEnviosAceitos),
                       [&](const char* operacao) { return begins_with(e.operation, operacao); });
}

bool erro(const activity::JournalEntry& e) { return begins_with(e.operation, "Erro"); }

// Unlike the two tests above, this one needs the whole operation text to match.
bool relogio(const activity::JournalEntry& e) {
    return e.operation == sales::kRelogioErrado || e.operation == sales::kRelogioCerto;
}

// The journal files of every month folder up to `hoje`, newest day first.
std::vector<JournalFile> journal_files(const std::string& log_root, const common::Date& hoje) {
    std::vector<JournalFile> files;
    for (const common::FolderEntry& month : common::list_folder(log_root)) {
        if (!month.is_folder) continue;
        const std::string month_folder = log_root + month.name + platform::kPathSeparator;
        for (const common::FolderEntry& file : common::list_folder(month_folder)) {
            const auto day = activity::journal_file_day(file.name);
            // A name that is no journal file name gives no day and is skipped, as is a folder that
            // bears such a name.
            if (day && *day <= hoje && !file.is_folder) files.push_back({*day, month_folder + file.name});
        }
    }
    // Files of one day must end up side by side, as the reader takes a day as a run of equal
    // dates; the stable sort keeps them in the order they were listed.
    std::stable_sort(files.begin(), files.end(),
                     [](const JournalFile& a, const JournalFile& b) { return b.day < a.day; });
    return files;
}

// Keeps in `last` the later of itself and `e`; at the same second the entry
// read later, which was written later.
void keep_later(std::optional<activity::JournalEntry>& last, const activity::JournalEntry& e) {
    if (!last || common::seconds_since_1970(last->when) <= common::seconds_since_1970(e.when)) last = e;
}

}  // namespace

UltimosRegistros le_ultimos_registros(const std::string& log_root, const common::Date& hoje) {
    UltimosRegistros found;
    std::optional<activity::JournalEntry> ultimo_relogio;
    const std::vector<JournalFile> files = journal_files(log_root, hoje);
    // Counts days that have a journal file, not calendar days, so gaps do not use up the limit.
    int days_read = 0;
    // A day's entries may lie in two month folders (a program started in one
    // month and one started in the next); a day is read whole before the
    // search stops.
    for (std::size_t i = 0; i < files.size() && days_read < kDiasDeHistorico;) {
        UltimosRegistros of_day;
        std::optional<activity::JournalEntry> relogio_of_day;
        const common::Date day = files[i].day;
        // Moves the same index as the outer loop, which therefore has no step of its own: with
        // files of days 5, 5 and 4, the first round reads two files and counts one day.
        for (; i < files.size() && files[i].day == day; ++i) {
            const std::string text = common::read_file(files[i].path).value_or("");
            for (std::size_t start = 0; start < text.size();) {
                std::size_t end = text.find('\n', start);
                // A last line without a line break ends at the end of the text; start then passes
                // the size and the loop stops.
                if (end == std::string::npos) end = text.size();
                const auto entry = activity::parse_journal_line(std::string_view(text).substr(start, end - start));
                start = end + 1;
                if (!entry) continue;
                // The three tests are independent, so one entry may count for more than one kind.
                if (envio_aceito(*entry)) keep_later(of_day.envio_aceito, *entry);
                if (erro(*entry)) keep_later(of_day.erro, *entry);
                if (relogio(*entry)) keep_later(relogio_of_day, *entry);
            }
        }
        ++days_read;
        if (!found.envio_aceito) found.envio_aceito = of_day.envio_aceito;
        if (!found.erro) found.erro = of_day.erro;
        if (!ultimo_relogio) ultimo_relogio = relogio_of_day;
        // A clock entry of either sort ends the search for that kind, since an older one could not
        // change the outcome.
        if (found.envio_aceito && found.erro && ultimo_relogio) break;
    }
    // The clock is reported as wrong only if its newest entry says so; a newer kRelogioCerto
    // leaves the field empty.
    if (ultimo_relogio && ultimo_relogio->operation == sales::kRelogioErrado) found.relogio_errado = ultimo_relogio;
    return found;
}

}  // namespace quilmora::status

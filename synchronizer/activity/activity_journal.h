#pragma once
// The activity journal: every activity entry also appended, as it is added,
// to a file of its day in the month's log folder, so that what happened
// before a restart can still be read afterwards. The in-memory list keeps its
// own rules; the journal keeps every entry with its texts whole.
//
// File: "Atividade_AAAAMMDD.txt" (the entry's day), Windows-1252, one line
// per entry ending in CR LF:
//
//   DD/MM/AAAA<TAB>HH:MM:SS<TAB>operation<TAB>message
//
// A tab or line break inside the operation or the message would break that
// format, so each is written as a blank (CR LF as one blank).

#include <optional>
#include <string>
#include <string_view>

#include "common/dates.h"
#include "synchronizer/activity/log_folder.h"

namespace quilmora::activity {

// The journal file of `day`: "Atividade_AAAAMMDD.txt".
std::string journal_file_name(const common::Date& day);
// The day of a journal file's name; nothing for any other name.
std::optional<common::Date> journal_file_day(std::string_view name);

// The line of one entry, UTF-8 and without its line end.
std::string journal_line(const common::DateTime& when, std::string_view operation, std::string_view message);

// One entry read back from a journal file, its texts in UTF-8.
struct JournalEntry {
    common::DateTime when;
    std::string operation;
    std::string message;
};

// Reads a line of a journal file (Windows-1252, with or without its CR);
// nothing for a line that is not an entry.
std::optional<JournalEntry> parse_journal_line(std::string_view line);

class ActivityJournal {
public:
    // The operation of the entry that says a journal file cannot be written.
    static constexpr const char* kErroAoGravar = "Erro ao gravar atividade";

    // Each entry goes into the log folder of its day's month.
    explicit ActivityJournal(const LogFolder& folder) : folder_(folder) {}

    // Appends the entry to the file of its day. When the file cannot be
    // written, returns the message to record, once: nothing more is said of
    // that file until it has been written again.
    std::optional<std::string> append(const common::DateTime& when, std::string_view operation,
                                      std::string_view message);

private:
    const LogFolder& folder_;
    std::string failing_path_;
};

}  // namespace quilmora::activity

/*
 * Writes activity entries as tab-separated lines, one file per day, and reads such lines and file
 * names back. A line is composed first and converted to Windows-1252 on its way to disk; reading
 * turns its texts back into UTF-8. The month's folder, the file name and the line all take the
 * entry's own date, so they agree even around midnight. Input that does not fit gives nothing
 * rather than an error.
 */
#include "synchronizer/activity/activity_journal.h"

#include "common/encoding.h"
#include "common/files.h"

namespace quilmora::activity {
namespace {

constexpr std::string_view kPrefix = "Atividade_";
constexpr std::string_view kSuffix = ".txt";

// The text with every tab and line break as a blank, CR LF as one.
std::string on_one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF gives the blank
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

// Takes ASCII digits only, so a sign or a blank gives nothing. The value is not checked for
// overflow: callers pass slices of two or four characters.
std::optional<int> digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<common::TimeOfDay> parse_time(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    const auto h = digits(text.substr(0, 2));
    const auto m = digits(text.substr(3, 2));
    const auto s = digits(text.substr(6, 2));
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return common::TimeOfDay{*h, *m, *s};
}

}  // namespace

std::string journal_file_name(const common::Date& day) {
    return std::string(kPrefix) + common::Formata_Data({day, {}}, "AAAAMMDD") + std::string(kSuffix);
}

std::optional<common::Date> journal_file_day(std::string_view name) {
    // The exact length is tested first, so the slices below stay inside the name:
    // "Atividade_20230405.txt" leaves "20230405".
    if (name.size() != kPrefix.size() + 8 + kSuffix.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(kPrefix.size() + 8) != kSuffix) {
        return std::nullopt;
    }
    const std::string_view ymd = name.substr(kPrefix.size(), 8);
    const auto y = digits(ymd.substr(0, 4));
    const auto m = digits(ymd.substr(4, 2));
    const auto d = digits(ymd.substr(6, 2));
    if (!y || !m || !d || !common::is_valid_date(*y, *m, *d)) return std::nullopt;
    return common::Date{*y, *m, *d};
}

std::string journal_line(const common::DateTime& when, std::string_view operation, std::string_view message) {
    return common::short_date(when.date) + '\t' + common::Formata_Data(when, "HH:MM:SS") + '\t' +
           on_one_line(operation) + '\t' + on_one_line(message);
}

std::optional<JournalEntry> parse_journal_line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view fields[3];
    // Cuts date, time and operation off the front, each up to its tab; what is left in `line` is
    // the message, which may be empty. A line with fewer than three tabs is no entry.
    for (std::string_view& field : fields) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        field = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    const auto day = fields[0].size() == 10 ? common::parse_short_date(fields[0]) : std::nullopt;
    const auto time = parse_time(fields[1]);
    if (!day || !time) return std::nullopt;
    return JournalEntry{{*day, *time}, common::cp1252_to_utf8(fields[2]), common::cp1252_to_utf8(line)};
}

std::optional<std::string> ActivityJournal::append(const common::DateTime& when, std::string_view operation,
                                                   std::string_view message) {
    const std::string path = folder_.of_month(when.date) + journal_file_name(when.date);
    if (common::append_to_file(path, common::utf8_to_cp1252(journal_line(when, operation, message)) + "\r\n")) {
        failing_path_.clear();
        return std::nullopt;
    }
    // Remembers one path: repeated failures on it stay silent, while a success or a failure on
    // another day's file makes the next failure on it reportable again.
    if (failing_path_ == path) return std::nullopt;
    failing_path_ = path;
    return "Não foi possível gravar " + path;
}

}  // namespace quilmora::activity

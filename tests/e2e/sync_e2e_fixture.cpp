/*
 * Fills in the steps the end-to-end tests share: settings and pending receipts go in before a run,
 * and what the service received and the program printed is read back after it. The settings point
 * the program at the fixture's own database and service, so both sides can be checked. The posting
 * helpers read the service's journal afresh at each call, so their results grow from one run to
 * the next.
 */
#include "tests/e2e/sync_e2e_fixture.h"

#include "common/clock.h"

namespace quilmora::testing_support {

// The database, service and folder members are already built when this body runs, and the settings
// need all three.
SyncEndToEnd::SyncEndToEnd() { write_settings({}); }

void SyncEndToEnd::write_settings(const SettingsLines& extra) {
    const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
    // A key given twice counts at its first place, so `extra` comes first.
    SettingsLines keys = extra;
    keys.insert(keys.end(), {{"chkGetPromo", "NAO"}, {"DataUltFecha", common::short_date(yesterday)}});
    testing_support::write_settings(folder.path(), testing_support::store_settings(db, service.base_url(), keys));
}

void SyncEndToEnd::receipt(long long nro, int cx, int cod_emp) {
    auto row = receipt_row(nro, cx, kDay);
    row.cod_emp = cod_emp;
    insert_receipt(db, row);
}

std::vector<std::string> SyncEndToEnd::numeros_posted() const {
    std::vector<std::string> numeros;
    for (const std::string& posted : movements_in(service.journal())) {
        // Keeps what follows the first colon, so "1:2935" gives "2935".
        numeros.push_back(posted.substr(posted.find(':') + 1));
    }
    return numeros;
}

std::vector<JournalRecord> SyncEndToEnd::posts_to(const std::string& suffix) const {
    return requests_ending_in(service.journal(), suffix, "POST");
}

std::filesystem::path SyncEndToEnd::log_folder() const {
    const common::Date today = common::SystemClock().now().date;
    // The month has no leading zero: March 2024 gives "Ano2024_3".
    return folder.path() / "Quilmora" / "log" /
           ("Ano" + std::to_string(today.year) + "_" + std::to_string(today.month));
}

std::vector<std::string> SyncEndToEnd::columns(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    // The text after the last tab is a column too, so a line without tabs gives one column.
    parts.push_back(line.substr(start));
    return parts;
}

std::vector<std::string> SyncEndToEnd::entries(const SyncRun& run) {
    std::vector<std::string> found;
    for (const std::string& line : run.lines) {
        const auto c = columns(line);
        // Lines without exactly four columns are skipped.
        if (c.size() == 4) found.push_back(c[2] + "\t" + c[3]);
    }
    return found;
}

}  // namespace quilmora::testing_support

#pragma once
// What the benchmarks of the synchronizer's jobs share: the jobs' surroundings
// wired as the program wires them, over a fresh ERP database on the Firebird
// test server and a running quilmora-testservice; the rows an ERP that has run
// a while holds; and the memory one case takes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "synchronizer/activity/activity_list.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/jobs/job_context.h"
#include "synchronizer/settings/settings.h"
#include "tests/support/erp_rows.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace quilmora::bench {

using Seconds = std::chrono::duration<double>;

// The three items of every seeded receipt, with the products they name, and
// the payment text of its carrier row.
struct SeededItem {
    long long cod_mer;
    const char* cod_bar;
    const char* nom_mer;
    double qtd_ven;
    double vlr_uni;
    double sub_tot;
    double vlr_des_i_quil;
};
extern const std::vector<SeededItem> kSeededItems;
extern const char* const kSeededPaymentText;
// Every seeded receipt's total: the sum of its items.
constexpr double kSeededTotal = 41.98;

// Receipts the ERP wrote in one go: numbered from `first_number` on, `per_day`
// a day from `newest` backwards, spread over `registers` registers in turn,
// each in state `state` with its payment-text carrier and the three items.
// `cancel_every` > 0 adds a cancellation record (state `state`, the receipt's
// total) for every receipt whose position is a multiple of it.
struct SeededReceipts {
    int count = 0;
    long long first_number = 1;
    common::Date newest;
    int per_day = 1000;
    int registers = 4;
    int state = 2;
    int cancel_every = 0;
};

// The sale document of a seeded receipt, built from the values the bench
// wrote rather than read back, so a floor owes nothing to the job measured.
std::string seeded_document(long long nro_cupom, int nro_cx, const common::Date& day);

// One post of a floor: the request path and body and, for a receipt, the key
// of its row.
struct FloorPost {
    std::string path;
    std::string body;
    std::optional<testing_support::ReceiptRow> receipt;
};

// The jobs' surroundings as quilmora-sync builds them: company 7, store 1,
// user "loja", both busy flags and the sales setting on, the ERP and the
// service of the bench, the log folder in a program folder of its own, and
// the daily closing never due from a posting cycle. The clock stands still at
// `now` unless a benchmark moves it.
class JobBench {
public:
    explicit JobBench(common::DateTime now);

    jobs::JobContext context() {
        return {dtm, job_settings, settings, schedule, base_url, activity, clock, log_folder, service_clock, progress};
    }

    // The products of kSeededItems, once.
    void insert_products();
    // The rows of `receipts`, in transactions of 20,000 receipts.
    void insert_receipts(const SeededReceipts& receipts);
    // Statistics of the indices as an ERP that has run a while has them.
    void update_statistics();

    // Posts every document over one kept connection, a fresh client each, as
    // the jobs post, and writes a receipt's state 2 back when the post names
    // one, through a prepared primary-key UPDATE and a commit: the floor of a
    // job whose work is those posts and write-backs.
    void post_all(const std::vector<FloorPost>& posts);

    // The operations of every activity entry since the last call of
    // forget_entries() that begin with `prefix`.
    long long entries_starting(const std::string& prefix) const;
    void forget_entries() { operations_.clear(); }

    // Connects `connection` to the bench's ERP with the jobs' credentials, for
    // a floor's own statements.
    void connect(erp::Connection& connection) const;
    // Prints `title` and the server's plan of each statement, prepared on a
    // connection of the bench's own as the jobs' connection prepares it.
    void print_plans(const std::string& title,
                     const std::vector<std::pair<const char*, std::string>>& statements) const;

    // The number of rows a count statement gives, on the bench's own connection.
    long long count(const std::string& sql, const std::vector<std::string>& params = {});

    testing_support::TestService service;
    testing_support::FirebirdTestDb db;
    testing_support::TempFolder program_folder;
    testing_support::ManualClock clock;
    settings::SettingsStore settings;
    activity::ActivityList activity;
    settings::Settings job_settings;
    jobs::Schedule schedule;
    service::BaseUrlInUse base_url;
    activity::LogFolder log_folder;
    service::ServiceClock service_clock{clock};
    jobs::JobProgress progress;
    erp::TdtmApi dtm;

private:
    std::vector<std::string> operations_;
};

// The most resident memory a case takes beyond what the process held when it
// began: the C library's free memory is given back and the kernel's
// high-water mark reset when the object is made.
// Registers `measure` as a benchmark of whole runs: one iteration a
// repetition, timed by the run itself (UseManualTime), in milliseconds, only
// the aggregates (median, mean, spread) reported.
void register_whole_runs(const std::string& name, int repetitions, std::function<void(benchmark::State&)> measure);

// The value of a line "Name: value kB" of this process's /proc/self/status,
// in kilobytes; -1 when there is none.
long status_kb(const std::string& name);

class MemoryPeak {
public:
    MemoryPeak();
    // Megabytes above the resident set at the start.
    double grown_mb() const;

private:
    long start_kb_ = 0;
};

}  // namespace quilmora::bench

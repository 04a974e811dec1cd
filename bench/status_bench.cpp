// How long quilmora-sync --status takes on an ERP of 100,000 receipts (each
// with its payment-text carrier, so QUILMORA_DELETE holds as many rows again,
// plus 2,000 cancellations), 400 of them waiting and 100 rejected, with 31
// days of activity journal of 3,000 entries each and no error among them, so
// that every day is read back. Measured in-process (the settings, the ERP
// through a read-only connection, the journal, the text) and as the program
// run by a script, start and connect included. Goal: under a second.
//
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "common/clock.h"
#include "common/encoding.h"
#include "synchronizer/activity/activity_journal.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/scheduler/synchronizer.h"
#include "synchronizer/status/sync_status.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/sync_process.h"
#include "tests/support/temp_folder.h"

namespace quilmora {
namespace {

constexpr int kReceipts = 100000;
constexpr int kRegisters = 4;
constexpr int kWaiting = 400;
constexpr int kRejected = 100;
constexpr int kCancellations = 2000;
constexpr int kJournalDays = 31;
constexpr int kJournalEntriesPerDay = 3000;

class StatusBench {
public:
    StatusBench() {
        seed_erp();
        write_settings();
        write_journal();
    }

    std::string folder() const { return program_folder_.with_separator(); }
    const std::string& database() const { return db_.path(); }
    const common::Clock& clock() const { return clock_; }

private:
    // The newest receipts are the waiting and rejected ones, as in a store
    // whose synchronizer stopped a while ago; the rest were accepted.
    void seed_erp() {
        constexpr int kStep = 20000;  // one block is one transaction
        for (int from = 0; from < kReceipts; from += kStep) {
            const int to = std::min(kReceipts, from + kStep);
            db_.execute("EXECUTE BLOCK AS DECLARE i INTEGER = " + std::to_string(from) +
                        "; DECLARE cx INTEGER; DECLARE d DATE; DECLARE s INTEGER; BEGIN WHILE (i < " +
                        std::to_string(to) + ") DO BEGIN cx = MOD(i, " + std::to_string(kRegisters) +
                        ") + 1; d = CURRENT_DATE - 100 + i * 100 / " + std::to_string(kReceipts) +
                        "; s = CASE WHEN i >= " + std::to_string(kReceipts - kWaiting) + " THEN 1 WHEN i >= " +
                        std::to_string(kReceipts - kWaiting - kRejected) +
                        " THEN 3 ELSE 2 END; "
                        "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, "
                        "vlr_tro, forma_pag, sinc_quilmora, cod_emp, tip_ven) "
                        "VALUES (:i, :cx, :d, '10:00:00', 41.98, 0, 0, 0, 'Dinheiro', :s, 0, 'V'); "
                        "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, cod_emp) "
                        "VALUES (:i, :cx, :d, 'Dinheiro^20.00' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                        "'Cartao Credito^21.98', 99, 0); "
                        "IF (MOD(i, " + std::to_string(kReceipts / kCancellations) +
                        ") = 0) THEN INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, "
                        "sinc_quil, sub_tot, cod_emp) VALUES (:i, :cx, :d, 'copia', :s, 41.98, 0); "
                        "i = i + 1; END END");
        }
        // Statistics of the indices as an ERP that has run a while has them.
        db_.execute("SET STATISTICS INDEX pk_cupom_fiscal");
        db_.execute("SET STATISTICS INDEX pk_quilmora_delete");
    }

    void write_settings() {
        testing_support::write_settings(program_folder_.path(),
                                        {{"PATH ARDEVA", db_.path()},
                                         {"USUARIOBD", testing_support::FirebirdTestDb::user()},
                                         {"SENHABD", testing_support::FirebirdTestDb::password()},
                                         {"URLBASE", "http://127.0.0.1:1/"}});
    }

    // The journal of a busy store: sales accepted all day, an "Abriu
    // post-vendas" every cycle, and no error, so every day is read.
    void write_journal() {
        const common::Date today = clock_.now().date;
        for (int back = 0; back < kJournalDays; ++back) {
            const common::Date day = today.add_days(-back);
            const auto levels = activity::log_folder_levels(day);
            const auto month = program_folder_.path() / levels[0] / levels[1] / levels[2];
            std::filesystem::create_directories(month);
            std::string text;
            for (int n = 0; n < kJournalEntriesPerDay; ++n) {
                const common::DateTime when{
                    day,
                    {n * 86399 / kJournalEntriesPerDay / 3600, n * 86399 / kJournalEntriesPerDay / 60 % 60,
                     n * 86399 / kJournalEntriesPerDay % 60}};
                text += n % 4 == 0
                            ? activity::journal_line(when, "Abriu post-vendas", "")
                            : activity::journal_line(
                                  when, "Gravação venda: 1 - " + std::to_string(n) + " - " + common::short_date(day),
                                  "200: Ok");
                text += "\r\n";
            }
            testing_support::write_file(month / activity::journal_file_name(day), common::utf8_to_cp1252(text));
        }
    }

    testing_support::FirebirdTestDb db_;
    testing_support::TempFolder program_folder_;
    common::SystemClock clock_;
};

// What --status does, in-process: reading everything and writing the text.
void in_process(benchmark::State& state, const StatusBench& bench) {
    for (auto _ : state) {
        const status::SyncStatus s = status::le_status(bench.folder(), bench.clock(), 24);
        if (!s.pendencias) {
            state.SkipWithError(s.erro_erp.c_str());
            break;
        }
        if (s.pendencias->vendas.aguardando != kWaiting) {
            state.SkipWithError("the status did not count the waiting receipts");
            break;
        }
        benchmark::DoNotOptimize(status::texto_do_status(s));
    }
}

// Its two parts on their own: the ERP (connect and the backlog's statements)
// and the journal read back.
void erp_part(benchmark::State& state, const StatusBench& bench) {
    for (auto _ : state) {
        erp::Connection connection;
        connection.connect(bench.database(), testing_support::FirebirdTestDb::user(),
                           testing_support::FirebirdTestDb::password(), erp::Connection::Access::ReadOnly);
        benchmark::DoNotOptimize(status::le_pendencias(connection, settings::Settings()));
    }
}

void journal_part(benchmark::State& state, const StatusBench& bench) {
    const common::Date today = bench.clock().now().date;
    const auto levels = activity::log_folder_levels(today);
    const std::string root = bench.folder() + levels[0] + "/" + levels[1] + "/";
    for (auto _ : state) {
        const status::UltimosRegistros found = status::le_ultimos_registros(root, today);
        if (found.erro || !found.envio_aceito) {
            state.SkipWithError("the journal was not read as seeded");
            break;
        }
    }
}

// The program as a script runs it: start, connect, read, print, end.
void process(benchmark::State& state, const StatusBench& bench) {
    for (auto _ : state) {
        const auto run = testing_support::run_sync(bench.folder(), {"--status", "--json"});
        if (run.exit_status != status::kSemAtraso && run.exit_status != status::kComAtraso) {
            state.SkipWithError("quilmora-sync --status failed");
            break;
        }
    }
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        const auto start = std::chrono::steady_clock::now();
        StatusBench bench;
        std::cout << kReceipts << " receipts on " << kRegisters << " registers (" << kWaiting << " waiting), "
                  << kReceipts + kCancellations << " rows in QUILMORA_DELETE, " << kJournalDays << " journal days of "
                  << kJournalEntriesPerDay << " entries; seeded in "
                  << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
                  << " s\n";
        benchmark::RegisterBenchmark("status/in_process", [&bench](benchmark::State& s) { in_process(s, bench); })
            ->Repetitions(10)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("status/erp", [&bench](benchmark::State& s) { erp_part(s, bench); })
            ->Repetitions(10)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("status/journal", [&bench](benchmark::State& s) { journal_part(s, bench); })
            ->Repetitions(10)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("status/process", [&bench](benchmark::State& s) { process(s, bench); })
            ->Repetitions(10)
            ->ReportAggregatesOnly(true)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "status_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

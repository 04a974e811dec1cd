// The jobs whose cost an ERP's history could drive, on an ERP that has run a
// while: 200,000 accepted receipts over the 200 days before the last month
// (each with its payment text and 3 items), the last 30 days on 16 registers,
// 300 receipts waiting today and a day long ago with 5,000 receipts on one
// register. Each case is measured beside its own floor or "without" case in
// the same repetition:
//
// - stale_row_cycle: a posting cycle of the 300 waiting receipts with one
//   receipt of 151 days ago waiting too (the service answers it 409, so it
//   stays waiting), beside the same cycle without that row; time and the
//   resident memory each takes.
// - closing_walk: the pending daily closings of the 30 days, 16 registers a
//   day, beside the same 480 closings posted alone.
// - resent_day: a resend request for the day of 5,000 receipts, beside its
//   5,000 sale documents posted alone, each with its write-back.
//
// At the end the plans the server chose for the statements of those jobs.
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <benchmark/benchmark.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/job_bench.h"
#include "common/scheduler_clock.h"
#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/sales/closing_document.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/sales/resend_requests.h"
#include "synchronizer/sales/selection.h"
#include "synchronizer/jobs/job_guards.h"
#include "synchronizer/service/get_client.h"
#include "synchronizer/service/request_paths.h"

namespace quilmora {
namespace {

using bench::Seconds;

const common::Date kToday{2023, 6, 1};
constexpr int kHistory = 200000;
constexpr int kWaitingToday = 300;
constexpr int kWalkDays = 30;
constexpr int kWalkRegisters = 16;
constexpr int kWalkReceiptsPerRegisterAndDay = 10;
constexpr int kResentDayReceipts = 5000;
const common::Date kResentDay = kToday.add_days(-260);
// The history's receipt on register 1, 151 days ago.
constexpr long long kStaleNumber = 100000 + 120000;
const common::Date kStaleDay = kToday.add_days(-151);

std::string iso(const common::Date& day) { return erp::sql_date(day); }

class LongHistoryBench {
public:
    LongHistoryBench() : jobs_(common::DateTime{kToday, {12, 0, 0}}) {
        jobs_.insert_products();
        bench::SeededReceipts history;
        history.count = kHistory;
        history.first_number = 100000;
        history.newest = kToday.add_days(-kWalkDays - 1);
        jobs_.insert_receipts(history);

        bench::SeededReceipts walk;
        walk.count = kWalkDays * kWalkRegisters * kWalkReceiptsPerRegisterAndDay;
        walk.newest = kToday.add_days(-1);
        walk.per_day = kWalkRegisters * kWalkReceiptsPerRegisterAndDay;
        walk.registers = kWalkRegisters;
        walk.cancel_every = 7;
        jobs_.insert_receipts(walk);

        bench::SeededReceipts today;
        today.count = kWaitingToday;
        today.newest = kToday;
        today.per_day = kWaitingToday;
        today.state = 1;
        jobs_.insert_receipts(today);

        bench::SeededReceipts resent;
        resent.count = kResentDayReceipts;
        resent.newest = kResentDay;
        resent.per_day = kResentDayReceipts;
        resent.registers = 1;
        jobs_.insert_receipts(resent);
        jobs_.update_statistics();

        if (stale_state() != 2) throw std::runtime_error("the stale row is not where the bench put it");
        // The service never takes the stale row, so it stays waiting.
        jobs_.service.set_rules({testing_support::movement_answer(std::to_string(kStaleNumber), 409)});
        jobs_.service.set_resend_requests(testing_support::ResendList::Sales, {{iso(kResentDay), "1"}});
    }

    struct CycleRun {
        Seconds took;
        double grown_mb;
    };

    // One cycle of the rows in state 1, of today's receipts, with the stale row
    // waiting or not.
    CycleRun cycle(bool with_stale_row) {
        jobs_.db.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1 WHERE data_cupom = ?", {iso(kToday)});
        jobs_.db.execute("UPDATE cupom_fiscal SET sinc_quilmora = ? WHERE nro_cupom = ? AND data_cupom = ?",
                         {with_stale_row ? "1" : "2", std::to_string(kStaleNumber), iso(kStaleDay)});
        const bench::MemoryPeak memory;
        const auto start = std::chrono::steady_clock::now();
        cycle_.PostVendas(jobs::PendingRows{});
        CycleRun run{std::chrono::steady_clock::now() - start, memory.grown_mb()};
        const long long posted =
            jobs_.count("SELECT COUNT(*) AS n FROM cupom_fiscal WHERE sinc_quilmora = 2 AND data_cupom = ?",
                        {iso(kToday)});
        if (posted != kWaitingToday) throw std::runtime_error("the cycle wrote back " + std::to_string(posted));
        if (with_stale_row && stale_state() != 1) throw std::runtime_error("the stale row was written back");
        return run;
    }

    // The pending walk over the last 30 days.
    Seconds closing_walk() {
        jobs_.settings.controls().edtDataUltFecha = kToday.add_days(-kWalkDays - 1);
        jobs_.forget_entries();
        const auto start = std::chrono::steady_clock::now();
        {
            const jobs::ConnectionGuard connection(jobs_.dtm);
            closing_.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
        }
        const Seconds took = std::chrono::steady_clock::now() - start;
        const long long closed = jobs_.entries_starting("Fechamento: ");
        if (closed != kWalkDays * kWalkRegisters) throw std::runtime_error("the walk closed " + std::to_string(closed));
        return took;
    }

    Seconds closing_floor() {
        std::vector<bench::FloorPost> posts;
        for (int back = kWalkDays; back >= 1; --back) {
            for (int cx = 1; cx <= kWalkRegisters; ++cx) {
                sales::ClosingTotals totals;
                totals.nro_cx = cx;
                totals.day = kToday.add_days(-back);
                totals.vendas = kWalkReceiptsPerRegisterAndDay * bench::kSeededTotal;
                totals.nroVendas = kWalkReceiptsPerRegisterAndDay;
                posts.push_back({service::cierres_diarios_path(jobs_.job_settings.idEmpresa,
                                                               jobs_.job_settings.idLocal, std::to_string(cx)),
                                 sales::closing_document(totals).body(), std::nullopt});
            }
        }
        return timed([&] { jobs_.post_all(posts); });
    }

    // The sales resend request for the day of 5,000 receipts; the number of
    // sales it posted.
    long long resent_day(Seconds& took) {
        jobs_.forget_entries();
        took = timed([&] { resend_.GetReenvio_Vendas(); });
        return jobs_.entries_starting("Gravação venda: ");
    }

    Seconds resent_day_floor() {
        std::vector<bench::FloorPost> posts;
        for (int n = 0; n < kResentDayReceipts; ++n) {
            testing_support::ReceiptRow row = testing_support::receipt_row(1 + n, 1, kResentDay);
            posts.push_back({service::movimientos_path(jobs_.job_settings.idEmpresa,
                                                       jobs_.job_settings.idLocal, "1"),
                             bench::seeded_document(row.nro_cupom, row.nro_cx, row.data_cupom), row});
        }
        return timed([&] { jobs_.post_all(posts); });
    }

    void print_plans();

private:
    template <typename Work>
    static Seconds timed(Work&& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::steady_clock::now() - start;
    }

    long long stale_state() {
        return jobs_.count("SELECT sinc_quilmora AS n FROM cupom_fiscal WHERE nro_cupom = ? AND data_cupom = ?",
                           {std::to_string(kStaleNumber), iso(kStaleDay)});
    }

    bench::JobBench jobs_;
    common::SchedulerClock scheduler_clock_{jobs_.clock};
    sales::DailyClosing closing_{jobs_.context()};
    sales::PostingCycle cycle_{jobs_.context(), scheduler_clock_, closing_};
    service::GetClient get_client_;
    promotions::JsonTables tables_;
    sales::ResendRequests resend_{jobs_.context(), get_client_, tables_.tblJson5, cycle_, closing_};
};

void LongHistoryBench::print_plans() {
    erp::Condition vendas;
    vendas.at_least("data_cupom", iso(kToday.add_days(-kWalkDays)))
        .at_most("data_cupom", iso(kToday.add_days(-1)))
        .not_null("nro_cx");
    erp::Condition cancelamentos = vendas;
    cancelamentos.not_equal("sinc_quil", "99");
    const std::vector<std::pair<const char*, std::string>> statements{
        {"closing totals of the pending days", erp::totais_sql(vendas, cancelamentos)},
        {"receipts of a day asked for",
         erp::cupons_sql(sales::com_chave(
             sales::condicao(jobs::DayRows{kResentDay, "1"}, sales::Tabela::Vendas, jobs_.job_settings)))},
        {"payment texts of a batch's days", erp::formas_pgto_sql()},
        {"items of a run of receipts", erp::itens_sql()},
    };
    jobs_.print_plans("Plans of the jobs' statements:", statements);
}

// Runs `measure` once per repetition; a failure ends the benchmark with its
// reason.
template <typename Measure>
void each_repetition(benchmark::State& state, Measure&& measure) {
    for (auto _ : state) {
        try {
            measure();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void stale_row_cycle(benchmark::State& state, LongHistoryBench& bench) {
    each_repetition(state, [&] {
        const LongHistoryBench::CycleRun without = bench.cycle(false);
        const LongHistoryBench::CycleRun with = bench.cycle(true);
        state.SetIterationTime(with.took.count());
        state.counters["without_ms"] = without.took.count() * 1000;
        state.counters["ratio"] = with.took / without.took;
        state.counters["with_mb"] = with.grown_mb;
        state.counters["without_mb"] = without.grown_mb;
    });
}

void closing_walk(benchmark::State& state, LongHistoryBench& bench) {
    each_repetition(state, [&] {
        const Seconds floor = bench.closing_floor();
        const Seconds walk = bench.closing_walk();
        state.SetIterationTime(walk.count());
        state.counters["floor_ms"] = floor.count() * 1000;
        state.counters["ratio"] = walk / floor;
    });
}

void resent_day(benchmark::State& state, LongHistoryBench& bench) {
    each_repetition(state, [&] {
        const Seconds floor = bench.resent_day_floor();
        Seconds took{};
        const long long posted = bench.resent_day(took);
        state.SetIterationTime(took.count());
        state.counters["floor_ms"] = floor.count() * 1000;
        state.counters["ratio"] = took / floor;
        state.counters["posted"] = static_cast<double>(posted);
    });
}

template <typename Case>
void register_case(const char* name, LongHistoryBench& bench, Case measure, int repetitions) {
    bench::register_whole_runs(name, repetitions,
                               [&bench, measure](benchmark::State& state) { measure(state, bench); });
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        const auto start = std::chrono::steady_clock::now();
        LongHistoryBench bench;
        std::cout << kHistory << " older receipts, " << kWalkDays << " days of " << kWalkRegisters << " registers, "
                  << kWaitingToday << " waiting today, a day of " << kResentDayReceipts << " receipts; seeded in "
                  << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count()
                  << " s\n";
        register_case("stale_row_cycle", bench, stale_row_cycle, 5);
        register_case("closing_walk", bench, closing_walk, 3);
        register_case("resent_day", bench, resent_day, 3);
        benchmark::RunSpecifiedBenchmarks();
        bench.print_plans();
    } catch (const std::exception& e) {
        std::cerr << "long_history_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

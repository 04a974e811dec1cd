// One posting cycle of 400 pending receipts (3 items and 2 payments each)
// against quilmora-testservice and the Firebird test server, next to its
// floor measured in the same repetition: the same 400 bodies posted over one
// kept connection (a fresh client each), each followed by one prepared
// primary-key UPDATE and its commit, with no document logic. The cycle runs
// on loopback, behind a relay adding 20 ms and 100 ms of round trip, and with
// 0, 20,000 and 200,000 older receipts (with their payment texts and items)
// in the ERP. Also the time gera_json_venda takes per receipt, in-process,
// and the plans of the cycle's statements.
//
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/delay_proxy.h"
#include "bench/job_bench.h"
#include "common/scheduler_clock.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/sales/sale_document.h"
#include "synchronizer/sales/selection.h"
#include "synchronizer/service/request_paths.h"
#include "tests/support/erp_rows.h"

namespace quilmora {
namespace {

using bench::Seconds;

constexpr int kReceipts = sales::PostingCycle::kMostDocuments;
constexpr int kRegisters = 4;
const common::Date kDay{2023, 3, 10};

// The synchronizer's sales job wired as the program wires it, over a seeded
// database and a running test service.
class PostingBench {
public:
    PostingBench() : jobs_(common::DateTime{kDay, {12, 0, 0}}) {
        seed();
        route(std::chrono::milliseconds(0));
    }

    const std::vector<bench::FloorPost>& receipts() const { return receipts_; }
    std::string where() const { return "Firebird test server, quilmora-testservice at " + jobs_.service.base_url(); }

    // Posts through a relay adding `round_trip`, or straight to the service.
    void route(std::chrono::milliseconds round_trip) {
        proxy_.reset();
        std::string base = jobs_.service.base_url();
        if (round_trip.count() > 0) {
            proxy_ = std::make_unique<bench::DelayProxy>(jobs_.service.port(), round_trip);
            base = "http://127.0.0.1:" + std::to_string(proxy_->port()) + "/";
        }
        jobs_.base_url.URL_BASE = base;
    }

    // Older receipts, already accepted, with their payment texts and items,
    // until the ERP holds `count` of them.
    void grow_history(int count) {
        if (count <= history_) return;
        bench::SeededReceipts older;
        older.count = count - history_;
        older.first_number = 100000 + history_;
        older.newest = kDay.add_days(-1 - history_ / older.per_day);
        jobs_.insert_receipts(older);
        history_ = count;
        jobs_.update_statistics();
    }

    // The plans the server chooses for the posting cycle's statements, as a
    // cycle of the rows in state 1 prepares them.
    void print_plans() {
        const auto pending = [&](sales::Tabela tabela) {
            return sales::com_chave(sales::condicao(jobs::PendingRows{}, tabela, jobs_.job_settings));
        };
        const std::vector<std::pair<const char*, std::string>> statements{
            {"receipts", erp::cupons_sql(pending(sales::Tabela::Vendas))},
            {"payment texts of a batch's days", erp::formas_pgto_sql()},
            {"items of a run of receipts", erp::itens_sql()},
            {"receipt write-back", erp::grava_estado_cupom_sql},
            {"cancellations", erp::cancelamentos_sql(pending(sales::Tabela::Cancelamentos))},
            {"cancellation write-back", erp::grava_estado_cancelamento_sql},
        };
        jobs_.print_plans(
            "Plans of the posting cycle's statements with " + std::to_string(history_) + " older receipts:",
            statements);
    }

    Seconds cycle() {
        reset_rows();
        const auto start = std::chrono::steady_clock::now();
        cycle_.PostVendas(jobs::PendingRows{});
        const Seconds took = std::chrono::steady_clock::now() - start;
        expect_all_posted("the posting cycle");
        return took;
    }

    Seconds floor() {
        reset_rows();
        const auto start = std::chrono::steady_clock::now();
        jobs_.post_all(receipts_);
        const Seconds took = std::chrono::steady_clock::now() - start;
        expect_all_posted("the floor");
        return took;
    }

private:
    void seed() {
        jobs_.insert_products();
        std::vector<testing_support::ItemRow> items;
        for (const bench::SeededItem& i : bench::kSeededItems) {
            items.push_back({static_cast<int>(items.size() + 1), i.cod_mer, i.qtd_ven, i.vlr_uni, i.sub_tot,
                             i.vlr_des_i_quil});
        }
        for (int n = 0; n < kReceipts; ++n) {
            testing_support::ReceiptRow row = testing_support::receipt_row(1000 + n / kRegisters, 1 + n % kRegisters, kDay);
            row.sub_tot = bench::kSeededTotal;
            testing_support::insert_receipt(jobs_.db, row, items);
            testing_support::insert_payment_text(jobs_.db, row.nro_cupom, row.nro_cx, kDay, bench::kSeededPaymentText);
            receipts_.push_back({service::movimientos_path(jobs_.job_settings.idEmpresa, jobs_.job_settings.idLocal,
                                                           std::to_string(row.nro_cx)),
                                 bench::seeded_document(row.nro_cupom, row.nro_cx, kDay), row});
        }
    }

    void reset_rows() { jobs_.db.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1 WHERE data_cupom = '2023-03-10'"); }

    void expect_all_posted(const std::string& what) {
        const long long n =
            jobs_.count("SELECT COUNT(*) AS N FROM cupom_fiscal WHERE sinc_quilmora = 2 AND data_cupom = '2023-03-10'");
        if (n != kReceipts) {
            throw std::runtime_error(what + " wrote back " + std::to_string(n) + " of " +
                                     std::to_string(kReceipts) + " receipts");
        }
    }

    bench::JobBench jobs_;
    common::SchedulerClock scheduler_clock_{jobs_.clock};
    sales::DailyClosing closing_{jobs_.context()};
    sales::PostingCycle cycle_{jobs_.context(), scheduler_clock_, closing_};
    std::vector<bench::FloorPost> receipts_;
    std::unique_ptr<bench::DelayProxy> proxy_;
    int history_ = 0;
};

// Each repetition measures the floor and then the cycle under the same
// conditions; the reported time is the cycle's, with the floor and the ratio
// cycle / floor beside it.
void posting_cycle(benchmark::State& state, PostingBench& bench, int history, std::chrono::milliseconds round_trip) {
    try {
        bench.grow_history(history);
        bench.route(round_trip);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        try {
            const Seconds floor = bench.floor();
            const Seconds cycle = bench.cycle();
            state.SetIterationTime(cycle.count());
            state.counters["floor_ms"] = floor.count() * 1000;
            state.counters["ratio"] = cycle / floor;
            state.counters["ms_per_receipt"] = cycle.count() * 1000 / kReceipts;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

// The sale document of one receipt, taking the 400 rows in turn.
void gera_json_venda(benchmark::State& state, const PostingBench& bench) {
    const std::vector<bench::FloorPost>& receipts = bench.receipts();
    std::size_t n = 0;
    sales::SaleReceipt receipt;
    receipt.SUB_TOT = bench::kSeededTotal;
    receipt.FORMA_PAG = "Dinheiro";
    receipt.FORMASPGTO = bench::kSeededPaymentText;
    receipt.DATA_CUPOM = kDay;
    std::vector<sales::SaleItem> items;
    for (const bench::SeededItem& i : bench::kSeededItems) {
        items.push_back({i.cod_mer, i.cod_bar, i.nom_mer, i.qtd_ven, i.vlr_uni, i.sub_tot, i.vlr_des_i_quil});
    }
    for (auto _ : state) {
        receipt.NRO_CUPOM = receipts[n++ % receipts.size()].receipt->nro_cupom;
        benchmark::DoNotOptimize(sales::gera_json_venda(receipt, items));
    }
}

void register_cycle(PostingBench& bench, const std::string& name, int history, std::chrono::milliseconds round_trip,
                    int repetitions) {
    bench::register_whole_runs(name, repetitions, [&bench, history, round_trip](benchmark::State& state) {
        posting_cycle(state, bench, history, round_trip);
    });
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        PostingBench bench;
        std::cout << kReceipts << " pending receipts on " << kRegisters
                  << " registers, 3 items and 2 payments each; " << bench.where() << "\n";
        using std::chrono::milliseconds;
        register_cycle(bench, "posting_cycle/loopback", 0, milliseconds(0), 5);
        register_cycle(bench, "posting_cycle/rtt_ms:20", 0, milliseconds(20), 3);
        register_cycle(bench, "posting_cycle/rtt_ms:100", 0, milliseconds(100), 3);
        register_cycle(bench, "posting_cycle/history:20000", 20000, milliseconds(0), 5);
        register_cycle(bench, "posting_cycle/history:200000", 200000, milliseconds(0), 5);
        benchmark::RegisterBenchmark("gera_json_venda/per_receipt",
                                     [&bench](benchmark::State& state) { gera_json_venda(state, bench); })
            ->Repetitions(5)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RunSpecifiedBenchmarks();
        bench.print_plans();
    } catch (const std::exception& e) {
        std::cerr << "posting_cycle_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

// One posting cycle of 400 pending receipts (3 items and 2 payments each)
// against quilmora-testservice on loopback and the Firebird test server, next
// to its floor measured in the same run: the same 400 bodies posted with a
// fresh client each, plus one bound UPDATE and commit each, with no document
// logic. Also the time gera_json_venda takes per receipt, in-process.
//
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/clock.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/job_context.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/sales/receipt_reader.h"
#include "synchronizer/sales/sale_document.h"
#include "synchronizer/service/post_client.h"
#include "synchronizer/service/request_paths.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/scheduler_clock.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/shared_state.h"
#include "tests/support/erp_rows.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace {

constexpr int kReceipts = sales::PostingCycle::kMostDocuments;
constexpr int kRegisters = 4;
constexpr int kRepetitions = 5;
const zel::Date kDay{2023, 3, 10};

using Seconds = std::chrono::duration<double>;

// A pending receipt as the cycle reads it, and the document it posts.
struct PendingReceipt {
    sales::RowKey key;
    sales::SaleReceipt receipt;
    std::vector<sales::SaleItem> items;
    std::string url;
    std::string body;
};

void seed(testing_support::FirebirdTestDb& db) {
    testing_support::insert_product(db, 101, "7891000100103", "Café torrado 500g");
    testing_support::insert_product(db, 102, "7891910000197", "Açúcar refinado 1kg");
    testing_support::insert_product(db, 103, "7896005800010", "Arroz tipo 1 5kg");
    const std::vector<testing_support::ItemRow> items{
        {1, 101, 1, 18.90, 18.90, 0}, {2, 102, 2, 4.79, 9.58, 0}, {3, 103, 0.5, 27.50, 13.50, 0.25}};
    for (int n = 0; n < kReceipts; ++n) {
        testing_support::ReceiptRow row;
        row.nro_cx = 1 + n % kRegisters;
        row.nro_cupom = 1000 + n / kRegisters;
        row.data_cupom = kDay;
        row.sub_tot = 41.98;
        testing_support::insert_receipt(db, row, items);
        testing_support::insert_payment_text(db, row.nro_cupom, row.nro_cx, kDay,
                                             "Dinheiro^20.00\r\nCartao Credito^21.98");
    }
}

// The synchronizer's sales job wired as the program wires it, over a seeded
// database and a running test service.
class PostingBench {
public:
    PostingBench()
        : settings_(program_folder_.with_separator()),
          activity_(clock_),
          scheduler_clock_(clock_),
          context_{dtm_, state_, settings_, activity_, clock_},
          closing_(context_),
          cycle_(context_, scheduler_clock_, closing_, nullptr) {
        state_.podePostVenda = state_.podeGetPromo = state_.chkpostVendas = true;
        state_.pathBancoArdeva = db_.path();
        state_.usuarioBD = testing_support::FirebirdTestDb::user();
        state_.senhaBD = testing_support::FirebirdTestDb::password();
        state_.URL_BASE = service_.base_url();
        state_.edtidEmpresa = "7";
        state_.edtidLocal = "1";
        state_.edtUsuario = "loja";
        state_.edtSenha = "senha";
        state_.patLogErro = program_folder_.with_separator();
        // One posting cycle, without the daily closing that follows it when due.
        state_.uPostFecha = std::numeric_limits<std::int64_t>::max();
        activity_.open();
        seed(db_);
        read_receipts();
    }

    const std::vector<PendingReceipt>& receipts() const { return receipts_; }
    std::string where() const { return "Firebird test server, quilmora-testservice at " + service_.base_url(); }

    Seconds cycle() {
        reset_rows();
        const auto start = std::chrono::steady_clock::now();
        cycle_.PostVendas("Pendentes-1", "");
        const Seconds took = std::chrono::steady_clock::now() - start;
        expect_all_posted("the posting cycle");
        return took;
    }

    Seconds floor() {
        reset_rows();
        const auto start = std::chrono::steady_clock::now();
        sales::conecta_erp(context_);
        for (const PendingReceipt& r : receipts_) {
            service::PostClient client =
                service::config_ftp_json(state_.edtUsuario, state_.edtSenha, state_.versaoPdv, state_.VersaoRetaguarda);
            client.post(r.url, r.body);
            erp::Condition row;
            row.equal("nro_cupom", std::to_string(r.key.nro_cupom))
                .equal("nro_cx", std::to_string(r.key.nro_cx))
                .equal("data_cupom", sales::sql_date(r.key.data_cupom));
            dtm_.UPDATEFILE_Matriz("cupom_fiscal", row, {"sinc_quilmora", "2"});
            dtm_.dtmApiCommit();
        }
        dtm_.dtmConectArdeva(false);
        const Seconds took = std::chrono::steady_clock::now() - start;
        expect_all_posted("the floor");
        return took;
    }

private:
    // The rows and documents exactly as the cycle reads and builds them.
    void read_receipts() {
        sales::conecta_erp(context_);
        erp::Condition pending;
        pending.equal("c.sinc_quilmora", "1");
        dtm_.qryCupom.open(erp::cupom_fiscal_select(false), pending, "ORDER BY c.nro_cx, c.nro_cupom");
        for (; !dtm_.qryCupom.eof(); dtm_.qryCupom.next()) {
            PendingReceipt r;
            r.key = sales::le_chave(dtm_.qryCupom);
            r.receipt = sales::le_cupom(dtm_.qryCupom);
            r.items = sales::le_itens(dtm_, r.key);
            r.url = state_.URL_BASE + service::movimientos_path(state_.edtidEmpresa, state_.edtidLocal,
                                                                std::to_string(r.key.nro_cx));
            r.body = sales::gera_json_venda(r.receipt, r.items).body();
            receipts_.push_back(std::move(r));
        }
        dtm_.dtmConectArdeva(false);
    }

    void reset_rows() { db_.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1"); }

    void expect_all_posted(const std::string& what) {
        const auto posted = db_.select("SELECT COUNT(*) AS N FROM cupom_fiscal WHERE sinc_quilmora = 2");
        const long long n = posted->integer("N");
        if (n != kReceipts) {
            throw std::runtime_error(what + " wrote back " + std::to_string(n) + " of " +
                                     std::to_string(kReceipts) + " receipts");
        }
    }

    testing_support::TestService service_;
    testing_support::FirebirdTestDb db_;
    testing_support::TempFolder program_folder_;
    zel::SystemClock clock_;
    shell::SettingsStore settings_;
    shell::ActivityList activity_;
    shell::SharedState state_;
    shell::SchedulerClock scheduler_clock_;
    erp::TdtmApi dtm_;
    sales::JobContext context_;
    sales::DailyClosing closing_;
    sales::PostingCycle cycle_;
    std::vector<PendingReceipt> receipts_;
};

// Each repetition measures the floor and then the cycle; the reported time is
// the cycle's, with the floor and the ratio cycle / floor beside it.
void posting_cycle(benchmark::State& state, PostingBench& bench) {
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
    const std::vector<PendingReceipt>& receipts = bench.receipts();
    std::size_t n = 0;
    for (auto _ : state) {
        const PendingReceipt& r = receipts[n++ % receipts.size()];
        benchmark::DoNotOptimize(sales::gera_json_venda(r.receipt, r.items));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        PostingBench bench;
        std::cout << kReceipts << " pending receipts on " << kRegisters
                  << " registers, 3 items and 2 payments each; " << bench.where() << "\n";
        benchmark::RegisterBenchmark("posting_cycle/receipts:400",
                                     [&bench](benchmark::State& state) { posting_cycle(state, bench); })
            ->Iterations(1)
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("gera_json_venda/per_receipt",
                                     [&bench](benchmark::State& state) { gera_json_venda(state, bench); })
            ->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::cerr << "posting_cycle_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

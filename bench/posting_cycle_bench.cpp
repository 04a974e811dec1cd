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

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/delay_proxy.h"
#include "common/clock.h"
#include "common/scheduler_clock.h"
#include "synchronizer/erp/dtm_api.h"
#include "synchronizer/erp/receipt_statements.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/job_context.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/sales/sale_document.h"
#include "synchronizer/sales/selection.h"
#include "synchronizer/service/post_client.h"
#include "synchronizer/service/request_paths.h"
#include "synchronizer/shell/activity_list.h"
#include "synchronizer/shell/settings.h"
#include "synchronizer/shell/shared_state.h"
#include "tests/support/erp_rows.h"
#include "tests/support/firebird_test_db.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_service.h"

namespace {

constexpr int kReceipts = sales::PostingCycle::kMostDocuments;
constexpr int kRegisters = 4;
const zel::Date kDay{2023, 3, 10};

using Seconds = std::chrono::duration<double>;

// What the ERP holds of one pending receipt, and the document it is posted as.
struct PendingReceipt {
    testing_support::ReceiptRow row;
    std::string url;
    std::string body;
};

const std::vector<testing_support::ItemRow> kItems{
    {1, 101, 1, 18.90, 18.90, 0}, {2, 102, 2, 4.79, 9.58, 0}, {3, 103, 0.5, 27.50, 13.50, 0.25}};
const char* const kPaymentText = "Dinheiro^20.00\r\nCartao Credito^21.98";

// The sale document of a seeded receipt, built from the values the bench
// wrote rather than read back, so the floor owes nothing to the cycle.
std::string document_of(const testing_support::ReceiptRow& row) {
    sales::SaleReceipt receipt;
    receipt.NRO_CUPOM = row.nro_cupom;
    receipt.NRO_CX = row.nro_cx;
    receipt.DATA_CUPOM = row.data_cupom;
    receipt.HORA = {10, 0, 0};
    receipt.SUB_TOT = row.sub_tot;
    receipt.FORMA_PAG = row.forma_pag;
    receipt.FORMASPGTO = kPaymentText;
    const std::vector<std::pair<const char*, const char*>> products{
        {"7891000100103", "Café torrado 500g"}, {"7891910000197", "Açúcar refinado 1kg"},
        {"7896005800010", "Arroz tipo 1 5kg"}};
    std::vector<sales::SaleItem> items;
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        const auto& it = kItems[i];
        items.push_back({it.cod_mer, products[i].first, products[i].second, it.qtd_ven, it.vlr_uni, it.sub_tot,
                         it.vlr_des_i_quil});
    }
    return sales::gera_json_venda(receipt, items).body();
}

// The synchronizer's sales job wired as the program wires it, over a seeded
// database and a running test service.
class PostingBench {
public:
    PostingBench()
        : settings_(program_folder_.with_separator()),
          activity_(clock_),
          scheduler_clock_(clock_),
          log_folder_(program_folder_.with_separator(), clock_),
          service_clock_(clock_),
          context_{dtm_, state_, settings_, activity_, clock_, log_folder_, service_clock_, progress_},
          closing_(context_),
          cycle_(context_, scheduler_clock_, closing_, nullptr) {
        state_.podePostVenda = state_.podeGetPromo = state_.chkpostVendas = true;
        state_.pathBancoArdeva = db_.path();
        state_.usuarioBD = testing_support::FirebirdTestDb::user();
        state_.senhaBD = testing_support::FirebirdTestDb::password();
        state_.edtidEmpresa = "7";
        state_.edtidLocal = "1";
        state_.edtUsuario = "loja";
        state_.edtSenha = "senha";
        // One posting cycle, without the daily closing that follows it when due.
        state_.uPostFecha = std::numeric_limits<std::int64_t>::max();
        activity_.open();
        seed();
        route(std::chrono::milliseconds(0));
    }

    const std::vector<PendingReceipt>& receipts() const { return receipts_; }
    std::string where() const { return "Firebird test server, quilmora-testservice at " + service_.base_url(); }

    // Posts through a relay adding `round_trip`, or straight to the service.
    void route(std::chrono::milliseconds round_trip) {
        proxy_.reset();
        std::string base = service_.base_url();
        if (round_trip.count() > 0) {
            proxy_ = std::make_unique<bench::DelayProxy>(service_.port(), round_trip);
            base = "http://127.0.0.1:" + std::to_string(proxy_->port()) + "/";
        }
        state_.URL_BASE = base;
        for (PendingReceipt& r : receipts_) {
            r.url = base + service::movimientos_path(state_.edtidEmpresa, state_.edtidLocal,
                                                     std::to_string(r.row.nro_cx));
        }
    }

    // Older receipts, already accepted, with their payment texts and items,
    // until the ERP holds `count` of them.
    void grow_history(int count) {
        if (count <= history_) return;
        constexpr int kStep = 20000;  // one block is one transaction
        for (int from = history_; from < count; from += kStep) {
            const int to = std::min(count, from + kStep);
            db_.execute("EXECUTE BLOCK AS DECLARE i INTEGER = " + std::to_string(from) +
                        "; DECLARE n INTEGER; DECLARE cx INTEGER; DECLARE d DATE; BEGIN WHILE (i < " +
                        std::to_string(to) +
                        ") DO BEGIN n = 100000 + i; cx = MOD(i, 4) + 1; d = DATE '2023-03-09' - i / 1000; "
                        "INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, "
                        "vlr_tro, forma_pag, sinc_quilmora, cod_emp, tip_ven) "
                        "VALUES (:n, :cx, :d, '10:00:00', 41.98, 0, 0, 0, 'Dinheiro', 2, 0, 'V'); "
                        "INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, cod_emp) "
                        "VALUES (:n, :cx, :d, 'Dinheiro^20.00' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                        "'Cartao Credito^21.98', 99, 0); "
                        "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, "
                        "sub_tot, vlr_uni_o, vlr_des_i_quil) VALUES (:n, :cx, :d, 1, 101, 1, 18.90, 18.90, 18.90, 0); "
                        "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, "
                        "sub_tot, vlr_uni_o, vlr_des_i_quil) VALUES (:n, :cx, :d, 2, 102, 2, 4.79, 9.58, 4.79, 0); "
                        "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, "
                        "sub_tot, vlr_uni_o, vlr_des_i_quil) VALUES (:n, :cx, :d, 3, 103, 0.5, 27.50, 13.50, 27.50, "
                        "0.25); i = i + 1; END END");
        }
        history_ = count;
        // Statistics of the indices as an ERP that has run a while has them.
        db_.execute("SET STATISTICS INDEX pk_cupom_fiscal");
        db_.execute("SET STATISTICS INDEX pk_itenscupom");
    }

    // The plans the server chooses for the posting cycle's statements, as a
    // "Pendentes-1" cycle prepares them.
    void print_plans() {
        sales::conecta_erp(context_);
        const auto pending = [&](sales::Tabela tabela) {
            return sales::com_chave(sales::condicao("Pendentes-1", tabela, "", state_));
        };
        const std::vector<std::pair<const char*, std::string>> statements{
            {"receipts", erp::cupons_sql(pending(sales::Tabela::Vendas))},
            {"payment texts of their days", erp::formas_pgto_sql()},
            {"items of a register's days", erp::itens_sql()},
            {"receipt write-back", erp::grava_estado_cupom_sql},
            {"cancellations", erp::cancelamentos_sql(pending(sales::Tabela::Cancelamentos))},
            {"cancellation write-back", erp::grava_estado_cancelamento_sql},
        };
        erp::Query& q = dtm_.qrySelect1;
        std::cout << "Plans of the posting cycle's statements with " << history_ << " older receipts:\n";
        for (const auto& [what, sql] : statements) {
            q.prepare(sql);
            std::cout << "  " << what << ":" << q.plan() << "\n";
        }
        dtm_.dtmConectArdeva(false);
    }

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
        service::PostSession session;
        erp::Query& update = dtm_.qryProcesso;
        update.prepare(
            "UPDATE cupom_fiscal SET sinc_quilmora = ? WHERE cod_emp = ? AND nro_cx = ? AND data_cupom = ? AND "
            "nro_cupom = ?");
        for (const PendingReceipt& r : receipts_) {
            service::config_ftp_json(session, state_.edtUsuario, state_.edtSenha, state_.versaoPdv,
                                     state_.VersaoRetaguarda)
                .post(r.url, r.body);
            update.execute_prepared({"2", std::to_string(r.row.cod_emp), std::to_string(r.row.nro_cx),
                                     sales::sql_date(r.row.data_cupom), std::to_string(r.row.nro_cupom)});
            dtm_.dtmApiCommit();
        }
        dtm_.dtmConectArdeva(false);
        const Seconds took = std::chrono::steady_clock::now() - start;
        expect_all_posted("the floor");
        return took;
    }

private:
    void seed() {
        testing_support::insert_product(db_, 101, "7891000100103", "Café torrado 500g");
        testing_support::insert_product(db_, 102, "7891910000197", "Açúcar refinado 1kg");
        testing_support::insert_product(db_, 103, "7896005800010", "Arroz tipo 1 5kg");
        for (int n = 0; n < kReceipts; ++n) {
            PendingReceipt r;
            r.row = testing_support::receipt_row(1000 + n / kRegisters, 1 + n % kRegisters, kDay);
            r.row.sub_tot = 41.98;
            testing_support::insert_receipt(db_, r.row, kItems);
            testing_support::insert_payment_text(db_, r.row.nro_cupom, r.row.nro_cx, kDay, kPaymentText);
            r.body = document_of(r.row);
            receipts_.push_back(std::move(r));
        }
    }

    void reset_rows() { db_.execute("UPDATE cupom_fiscal SET sinc_quilmora = 1 WHERE data_cupom = '2023-03-10'"); }

    void expect_all_posted(const std::string& what) {
        const auto posted =
            db_.select("SELECT COUNT(*) AS N FROM cupom_fiscal WHERE sinc_quilmora = 2 AND data_cupom = '2023-03-10'");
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
    zel::SchedulerClock scheduler_clock_;
    shell::LogFolder log_folder_;
    service::ServiceClock service_clock_;
    shell::JobProgress progress_;
    erp::TdtmApi dtm_;
    sales::JobContext context_;
    sales::DailyClosing closing_;
    sales::PostingCycle cycle_;
    std::vector<PendingReceipt> receipts_;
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
    const std::vector<PendingReceipt>& receipts = bench.receipts();
    std::size_t n = 0;
    sales::SaleReceipt receipt;
    receipt.SUB_TOT = 41.98;
    receipt.FORMA_PAG = "Dinheiro";
    receipt.FORMASPGTO = kPaymentText;
    receipt.DATA_CUPOM = kDay;
    const std::vector<sales::SaleItem> items{{101, "7891000100103", "Café torrado 500g", 1, 18.90, 18.90, 0},
                                             {102, "7891910000197", "Açúcar refinado 1kg", 2, 4.79, 9.58, 0},
                                             {103, "7896005800010", "Arroz tipo 1 5kg", 0.5, 27.50, 13.50, 0.25}};
    for (auto _ : state) {
        receipt.NRO_CUPOM = receipts[n++ % receipts.size()].row.nro_cupom;
        benchmark::DoNotOptimize(sales::gera_json_venda(receipt, items));
    }
}

void register_cycle(PostingBench& bench, const std::string& name, int history, std::chrono::milliseconds round_trip,
                    int repetitions) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&bench, history, round_trip](benchmark::State& state) {
                                     posting_cycle(state, bench, history, round_trip);
                                 })
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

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

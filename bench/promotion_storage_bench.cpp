// The promotion storage of an answer of 1,000 and of 10,000 promotions (each
// with one article in its condition and one in its benefit), into empty
// promotion tables (the first run) and into tables that hold them already
// (every later run), on the Firebird test server. Beside each, in the same
// repetition, its floor: the same rows written with the storage's two
// statements, each prepared once, and one commit, with no answer to read. At
// the end the plans of those statements.
//
// Needs the Firebird test server: scripts/firebird-server.sh start (as root).

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <iostream>
#include <stdexcept>
#include <string>

#include "bench/job_bench.h"
#include "synchronizer/erp/statement_builders.h"
#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/promotions/promotion_storage.h"
#include "synchronizer/jobs/job_guards.h"

namespace quilmora {
namespace {

using bench::Seconds;
using Json = nlohmann::ordered_json;

// A promotion as the service sends it: valid all of 2024, the article
// "Produto <id>" in a group of one on both sides.
Json promocao(int id) {
    const Json grupos = Json::array(
        {{{"cantidad", 1},
          {"articulos", Json::array({{{"nombre", "Produto " + std::to_string(id)},
                                      {"codigoBarras", std::to_string(7890000000000LL + id)}}})}}});
    return Json{{"id", id},
                {"titulo", "Promoção " + std::to_string(id)},
                {"descripcion", "Desconto de 10%"},
                {"tipo", "Descuento_Fijo"},
                {"autor", {{"nombre", "Marketing"}}},
                {"detalles",
                 {{"condiciones", {{"grupos", grupos}}},
                  {"beneficios", {{"grupos", grupos}}},
                  {"precio", 0},
                  {"descuento", 10},
                  {"paga", 0}}},
                {"vigenciaDesde", "2024-01-01T00:00:00.000-0300"},
                {"vigenciaHasta", "2024-12-31T23:59:59.000-0300"},
                {"limitePromocionesPorTicket", 1}};
}

// The storage's two statements: a promotion's row and an article's.
const std::string kPromoSql = erp::update_or_insert_sql(
    "Quilmora_promo",
    {{"id_prom", ""}, {"tit_prom", ""}, {"desc_prom", ""}, {"tipo_prom", ""}, {"vig_in_dh", ""},
     {"vig_out_dh", ""}, {"autor_prom", ""}, {"Atv_prom", ""}, {"id_sinc", ""}, {"lim_por_ticket", ""}},
    {"id_prom"});
const std::string kItemSql = erp::update_or_insert_sql(
    "Quilmora_item",
    {{"id_prom", ""}, {"tipo_item", ""}, {"preco_prom", ""}, {"desc_prom", ""}, {"paga_prom", ""},
     {"qtd_prom", ""}, {"nom_pro_prom", ""}, {"cod_bar_prom", ""}, {"cod_red_prom", ""}},
    {"id_prom", "cod_bar_prom", "tipo_item"});

class PromotionBench {
public:
    PromotionBench() : jobs_(common::DateTime{{2024, 7, 1}, {12, 0, 0}}) { jobs_.job_settings.chkGetPromo = true; }

    // The answer of `count` promotions, with its tables emptied when the run
    // is to be a first one, or filled by a run before it when not.
    void prepare(int count, bool first_run) {
        if (count != answered_) {
            Json promocoes = Json::array();
            for (int id = 1; id <= count; ++id) promocoes.push_back(promocao(id));
            answer_ = Json{{"cantidad", count}, {"promociones", promocoes}}.dump();
            answered_ = count;
        }
        empty_tables();
        if (!first_run) store();
    }

    // The storage of the answer, as the promotion job runs it after the download.
    Seconds store() {
        jobs_.clock.advance(1);  // a run of its own: a sync id of its own
        const auto start = std::chrono::steady_clock::now();
        storage_.Trata_leitura_Json(answer_);
        const Seconds took = std::chrono::steady_clock::now() - start;
        const long long stored =
            jobs_.count("SELECT COUNT(*) AS n FROM Quilmora_promo WHERE atv_prom = 'T' AND id_sinc = ?",
                        {std::to_string(12 * 3600 + ++runs_)});
        if (stored != answered_) throw std::runtime_error("the run stored " + std::to_string(stored));
        return took;
    }

    // The same rows written with one prepared statement each and one commit;
    // the tables are left as they were found, empty or not.
    Seconds floor(bool first_run) {
        const auto start = std::chrono::steady_clock::now();
        {
            erp::Connection connection;
            jobs_.connect(connection);
            erp::Query promo(connection);
            erp::Query item(connection);
            promo.prepare(kPromoSql);
            item.prepare(kItemSql);
            for (int id = 1; id <= answered_; ++id) {
                const std::string n = std::to_string(id);
                promo.execute_prepared({n, "Promoção " + n, "Desconto de 10%", "desconto_fixo",
                                        "01/01/2024 00:00:00", "12/31/2024 23:59:59", "Marketing", "T", "1", "01"});
                for (const char* side : {"condicao", "beneficio"}) {
                    item.execute_prepared({n, side, "0", "10", "0", "1", "Produto " + n,
                                           std::to_string(7890000000000LL + id), "0"});
                }
            }
            connection.commit_retaining();
        }
        const Seconds took = std::chrono::steady_clock::now() - start;
        if (first_run) empty_tables();
        return took;
    }

    void print_plans();

private:
    void empty_tables() {
        jobs_.db.execute("DELETE FROM Quilmora_item");
        jobs_.db.execute("DELETE FROM Quilmora_promo");
    }

    bench::JobBench jobs_;
    promotions::JsonTables tables_;
    promotions::PromotionStorage storage_{jobs_.context(), tables_};
    std::string answer_;
    int answered_ = 0;
    int runs_ = 0;
};

void PromotionBench::print_plans() {
    jobs_.print_plans("Plans of the promotion storage's statements:",
                      {{"a promotion's row", kPromoSql}, {"an article's row", kItemSql}});
}

void storage(benchmark::State& state, PromotionBench& bench, int count, bool first_run) {
    for (auto _ : state) {
        try {
            bench.prepare(count, first_run);
            const Seconds floor = bench.floor(first_run);
            const Seconds took = bench.store();
            state.SetIterationTime(took.count());
            state.counters["floor_ms"] = floor.count() * 1000;
            state.counters["ratio"] = took / floor;
            state.counters["ms_per_promotion"] = took.count() * 1000 / count;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

void register_storage(PromotionBench& bench, int count, bool first_run, int repetitions) {
    const std::string name =
        std::string("promotion_storage/") + (first_run ? "first_run" : "next_run") + ":" + std::to_string(count);
    bench::register_whole_runs(name, repetitions, [&bench, count, first_run](benchmark::State& state) {
        storage(state, bench, count, first_run);
    });
}

}  // namespace
}  // namespace quilmora

using namespace quilmora;

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    try {
        PromotionBench bench;
        register_storage(bench, 1000, true, 5);
        register_storage(bench, 1000, false, 5);
        register_storage(bench, 10000, true, 3);
        register_storage(bench, 10000, false, 3);
        benchmark::RunSpecifiedBenchmarks();
        bench.print_plans();
    } catch (const std::exception& e) {
        std::cerr << "promotion_storage_bench: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

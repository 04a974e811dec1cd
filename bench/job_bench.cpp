/*
 * Fills a Firebird ERP database with computed receipts, wires the settings a synchronizer job
 * reads, and supplies the yardsticks a job is measured against: bare posts with write-backs,
 * server plans and resident memory. The same item constants feed both the SQL that seeds rows and
 * the documents built for a floor, so the two must change together. A benchmark constructs the
 * bench, inserts products and receipts, refreshes the index statistics and only then measures.
 * Activity entries arrive through a listener and are kept in memory, where jobs' work can be
 * counted by prefix.
 */
#include "bench/job_bench.h"

#include <malloc.h>

#include <algorithm>
#include <iostream>
#include <limits>
#include <sstream>
#include <utility>

#include "common/files.h"
#include "common/numbers.h"
#include "synchronizer/sales/company_and_dates.h"
#include "synchronizer/sales/rows.h"
#include "synchronizer/sales/sale_document.h"
#include "synchronizer/jobs/version.h"
#include "synchronizer/service/post_client.h"
#include "tests/support/erp_rows.h"

namespace quilmora::bench {
namespace {

std::string sql_number(double value) { return common::Formata_Valor_para_Sql(value); }

// One item of the block that seeds receipts, for the receipt :n of :cx on :d.
std::string item_insert(int nro_item, const SeededItem& item) {
    // The names :n, :cx and :d are variables of the enclosing EXECUTE BLOCK, not query parameters,
    // so this text works only inside such a block. The unit price goes into both vlr_uni and
    // vlr_uni_o.
    return "INSERT INTO itensCupom (nro_cupom, nro_cx, data_cupom, nro_item, cod_mer, qtd_ven, vlr_uni, sub_tot, "
           "vlr_uni_o, vlr_des_i_quil) VALUES (:n, :cx, :d, " +
           std::to_string(nro_item) + ", " + std::to_string(item.cod_mer) + ", " + sql_number(item.qtd_ven) + ", " +
           sql_number(item.vlr_uni) + ", " + sql_number(item.sub_tot) + ", " + sql_number(item.vlr_uni) + ", " +
           sql_number(item.vlr_des_i_quil) + "); ";
}

}  // namespace

// With manual time the library ignores its own clock, so `measure` must call SetIterationTime in
// its iteration. Registration has to come before the benchmarks are run.
void register_whole_runs(const std::string& name, int repetitions, std::function<void(benchmark::State&)> measure) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(measure))
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

long status_kb(const std::string& name) {
    std::istringstream status(common::read_file("/proc/self/status").value_or(""));
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a name from matching a longer one that begins with it. From "VmRSS:
        // 5120 kB", stol skips the blanks, stops at the unit and gives 5120.
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
}

const std::vector<SeededItem> kSeededItems{{101, "7891000100103", "Café torrado 500g", 1, 18.90, 18.90, 0},
                                           {102, "7891910000197", "Açúcar refinado 1kg", 2, 4.79, 9.58, 0},
                                           {103, "7896005800010", "Arroz tipo 1 5kg", 0.5, 27.50, 13.50, 0.25}};
// The amounts 20.00 + 21.98 also come to 41.98. insert_receipts spells the same text out in SQL,
// with ASCII_CHAR(13) and ASCII_CHAR(10) for the line break.
const char* const kSeededPaymentText = "Dinheiro^20.00\r\nCartao Credito^21.98";

// The hour, total and payment form repeat the literals insert_receipts writes; a change in one
// place only would make a floor post different documents from the job's.
std::string seeded_document(long long nro_cupom, int nro_cx, const common::Date& day) {
    sales::SaleReceipt receipt;
    receipt.NRO_CUPOM = nro_cupom;
    receipt.NRO_CX = nro_cx;
    receipt.DATA_CUPOM = day;
    receipt.HORA = {10, 0, 0};
    receipt.SUB_TOT = kSeededTotal;
    receipt.FORMA_PAG = "Dinheiro";
    receipt.FORMASPGTO = kSeededPaymentText;
    std::vector<sales::SaleItem> items;
    for (const SeededItem& i : kSeededItems) {
        items.push_back({i.cod_mer, i.cod_bar, i.nom_mer, i.qtd_ven, i.vlr_uni, i.sub_tot, i.vlr_des_i_quil});
    }
    return sales::gera_json_venda(receipt, items).body();
}

// Members are built in the order the class declares them, so program_folder and clock must stay
// declared ahead of settings, activity and the log folder, which take them here.
JobBench::JobBench(common::DateTime now)
    : clock(now),
      settings(program_folder.with_separator()),
      activity(clock),
      log_folder(program_folder.with_separator(), clock) {
    schedule.podePostVenda = schedule.podeGetPromo = job_settings.chkPostVenda = true;
    job_settings.pathBDArdva = db.path();
    job_settings.usuarioBD = testing_support::FirebirdTestDb::user();
    job_settings.senhaBD = testing_support::FirebirdTestDb::password();
    job_settings.idEmpresa = "7";
    job_settings.idLocal = "1";
    job_settings.usuario = "loja";
    job_settings.senha = "senha";
    base_url.URL_BASE = service.base_url();
    schedule.uPostFecha = std::numeric_limits<std::int64_t>::max();
    activity.open();
    // The listener holds `this`, so the bench must stay at the address where it was built.
    activity.set_listener([this](const activity::ActivityEntry& entry) { operations_.push_back(entry.Operacao); });
}

void JobBench::insert_products() {
    for (const SeededItem& item : kSeededItems) {
        testing_support::insert_product(db, item.cod_mer, item.cod_bar, item.nom_mer);
    }
}

void JobBench::insert_receipts(const SeededReceipts& r) {
    constexpr int kStep = 20000;  // one block is one transaction
    std::string items;
    for (std::size_t i = 0; i < kSeededItems.size(); ++i) items += item_insert(static_cast<int>(i + 1), kSeededItems[i]);
    // Left empty when no cancellations are wanted, which also keeps MOD from dividing by zero.
    // Position 0 counts as a multiple: 4,800 receipts with a step of 7 give 686 cancellations.
    const std::string cancellation =
        r.cancel_every > 0
            ? "IF (MOD(i, " + std::to_string(r.cancel_every) +
                  ") = 0) THEN INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, "
                  "sub_tot, cod_emp) VALUES (:n, :cx, :d, 'copia', " + std::to_string(r.state) + ", " +
                  sql_number(kSeededTotal) + ", 0); "
            : "";
    for (int from = 0; from < r.count; from += kStep) {
        const int to = std::min(r.count, from + kStep);
        // The server runs the loop, so a block costs one statement instead of several per receipt.
        // `i` starts at `from`, so numbers, registers and days carry on across blocks. With
        // first_number 100000, 4 registers and 1000 a day, i = 120000 gives receipt 220000 on
        // register 1, 120 days before `newest`. `registers` and `per_day` must be above zero, and
        // the numbers must fit the block's INTEGER.
        db.execute("EXECUTE BLOCK AS DECLARE i INTEGER = " + std::to_string(from) +
                   "; DECLARE n INTEGER; DECLARE cx INTEGER; DECLARE d DATE; BEGIN WHILE (i < " + std::to_string(to) +
                   ") DO BEGIN n = " + std::to_string(r.first_number) + " + i; cx = MOD(i, " +
                   std::to_string(r.registers) + ") + 1; d = DATE '" + erp::sql_date(r.newest) + "' - i / " +
                   std::to_string(r.per_day) +
                   "; INSERT INTO cupom_fiscal (nro_cupom, nro_cx, data_cupom, hora, sub_tot, vlr_des, vlr_acr, "
                   "vlr_tro, forma_pag, sinc_quilmora, cod_emp, tip_ven) VALUES (:n, :cx, :d, '10:00:00', " +
                   sql_number(kSeededTotal) + ", 0, 0, 0, 'Dinheiro', " + std::to_string(r.state) +
                   ", 0, 'V'); INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, "
                   "cod_emp) VALUES (:n, :cx, :d, 'Dinheiro^20.00' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                   "'Cartao Credito^21.98', 99, 0); " +
                   items + cancellation + "i = i + 1; END END");
    }
}

// Firebird does not refresh index selectivity as rows are inserted, so this must follow the
// seeding; otherwise the optimizer would plan with figures from before the rows existed.
void JobBench::update_statistics() {
    db.execute("SET STATISTICS INDEX pk_cupom_fiscal");
    db.execute("SET STATISTICS INDEX pk_itenscupom");
    db.execute("SET STATISTICS INDEX pk_quilmora_delete");
}

void JobBench::post_all(const std::vector<FloorPost>& posts) {
    erp::Connection connection;
    connect(connection);
    erp::Query update(connection);
    update.prepare("UPDATE cupom_fiscal SET sinc_quilmora = 2 WHERE cod_emp = ? AND nro_cx = ? AND data_cupom = ? "
                   "AND nro_cupom = ?");
    service::PostSession session;
    for (const FloorPost& post : posts) {
        service::config_ftp_json(session, job_settings.usuario, job_settings.senha, jobs::kVersion,
                                 jobs::kVersion)
            .post(base_url.URL_BASE + post.path, post.body);
        if (!post.receipt) continue;
        const testing_support::ReceiptRow& r = *post.receipt;
        // The values follow the order of the question marks: company, register, day, number.
        update.execute_prepared({std::to_string(r.cod_emp), std::to_string(r.nro_cx), erp::sql_date(r.data_cupom),
                                 std::to_string(r.nro_cupom)});
        // One commit per receipt, so the floor pays for each write-back separately.
        connection.commit_retaining();
    }
    update.close();
    // Each update is already committed, so the rollback has no write-back to undo.
    connection.disconnect(erp::Connection::Ending::Rollback);
}

void JobBench::connect(erp::Connection& connection) const { connection.connect(db.path(), db.user(), db.password()); }

void JobBench::print_plans(const std::string& title,
                           const std::vector<std::pair<const char*, std::string>>& statements) const {
    erp::Connection connection;
    connect(connection);
    erp::Query q(connection);
    std::cout << title << "\n";
    for (const auto& [what, sql] : statements) {
        // Preparing is enough for the server to choose a plan; the statement is not executed and
        // its parameters need no values.
        q.prepare(sql);
        std::cout << "  " << what << ":" << q.plan() << "\n";
    }
}

long long JobBench::entries_starting(const std::string& prefix) const {
    return std::count_if(operations_.begin(), operations_.end(),
                         [&](const std::string& operation) { return operation.rfind(prefix, 0) == 0; });
}

// The statement must name its result n: Firebird folds the unquoted alias to upper case, hence
// "N". A single integer column can be read this way as well as a count.
long long JobBench::count(const std::string& sql, const std::vector<std::string>& params) {
    return db.select(sql, params)->integer("N");
}

// The order matters: freed heap pages go back first, then the peak is reset, then the start is
// read. Untrimmed pages would let a case reuse earlier memory without showing any growth.
MemoryPeak::MemoryPeak() {
    malloc_trim(0);
    common::write_file("/proc/self/clear_refs", "5");
    start_kb_ = status_kb("VmRSS");
}

// The peak runs up to this call, so ask right after the measured work. A start of 50,000 kB and a
// peak of 60,240 kB give 10 MB.
double MemoryPeak::grown_mb() const { return static_cast<double>(status_kb("VmHWM") - start_kb_) / 1024; }

}  // namespace quilmora::bench

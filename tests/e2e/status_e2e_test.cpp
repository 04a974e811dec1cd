// quilmora-sync --status run as a process against the Firebird test server:
// before and after a run of the synchronizer, with a database it cannot
// read, and beside a posting in progress. Rows are dated from today, as the
// program reads the system clock.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "common/clock.h"
#include "synchronizer/erp/connection.h"
#include "synchronizer/erp/query.h"
#include "synchronizer/settings/settings.h"
#include "synchronizer/status/erp_backlog.h"
#include "tests/e2e/sync_e2e_fixture.h"

namespace quilmora {
namespace {

using nlohmann::json;
using testing::Contains;
using testing::HasSubstr;
using testing_support::FirebirdTestDb;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;
using testing_support::SyncRun;

class StatusEndToEnd : public SyncEndToEnd {
protected:
    const common::Date today = common::SystemClock().now().date;
    const common::Date yesterday = today.add_days(-1);

    void sale(long long nro, int cx, const common::Date& day, const std::string& hora, int sinc = 1) {
        auto row = testing_support::receipt_row(nro, cx, day);
        row.hora = hora;
        row.sinc_quilmora = sinc;
        insert_receipt(db, row, {testing_support::ItemRow{}});
    }

    SyncRun status(const std::vector<std::string>& options) {
        std::vector<std::string> arguments{"--status"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run_sync(folder.path(), arguments);
    }
    json status_json(const std::vector<std::string>& options, int expected_exit) {
        std::vector<std::string> arguments{"--json"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const SyncRun run = status(arguments);
        EXPECT_EQ(run.exit_status, expected_exit) << testing::PrintToString(run.errors);
        EXPECT_EQ(run.lines.size(), 1u);  // one JSON object
        return json::parse(run.lines.empty() ? "null" : run.lines[0]);
    }

    // The ERP's own counts by register as the status gives them: every state
    // but the payment carriers (99), 1 waiting, 2 accepted, 3 rejected.
    json erp_counts() {
        std::map<long long, json> caixas;
        const auto count = [&](const char* table, const char* column, const char* member) {
            const auto q = db.select(std::string("SELECT nro_cx, ") + column + " AS estado, COUNT(*) AS n FROM " +
                                     table + " WHERE " + column + " <> 99 GROUP BY 1, 2");
            for (; !q->eof(); q->next()) {
                json& caixa = caixas[q->integer("NRO_CX")];
                if (caixa.is_null()) {
                    const json zero = {{"aguardando", 0}, {"aceitos", 0}, {"rejeitados", 0}, {"outros", 0}};
                    caixa = {{"caixa", q->integer("NRO_CX")}, {"vendas", zero}, {"cancelamentos", zero}};
                }
                const char* states[] = {"outros", "aguardando", "aceitos", "rejeitados"};
                const long long estado = q->integer("ESTADO");
                caixa[member][states[estado >= 1 && estado <= 3 ? estado : 0]] = q->integer("N");
            }
        };
        count("cupom_fiscal", "sinc_quilmora", "vendas");
        count("QUILMORA_DELETE", "sinc_quil", "cancelamentos");
        json list = json::array();
        for (const auto& [nro_cx, caixa] : caixas) list.push_back(caixa);
        return list;
    }
};

TEST_F(StatusEndToEnd, BeforeAndAfterARunTheCountsAreTheErpsAndWaitingRecordsSetTheExitStatus) {
    sale(1, 1, yesterday, "08:00:00");
    sale(2, 2, yesterday, "09:15:00");
    sale(3, 1, today, "00:00:00");
    sale(4, 1, today.add_days(-2), "07:00:00", 3);  // rejected: waits for nothing
    sale(5, 2, today.add_days(-2), "07:00:00", 2);
    testing_support::insert_payment_text(db, 1, 1, yesterday, "Dinheiro^10.00");
    insert_cancellation(db, testing_support::cancellation_row(6, 2, yesterday));

    const json before = status_json({"--max-age", "1"}, 3);
    EXPECT_EQ(before["caixas"], erp_counts());
    EXPECT_EQ(before["venda_mais_antiga"]["cupom"], 1);
    EXPECT_EQ(before["venda_mais_antiga"]["data"], testing_support::sql_date_text(yesterday));
    EXPECT_EQ(before["venda_mais_antiga"]["hora"], "08:00:00");
    EXPECT_EQ(before["cancelamento_mais_antigo"]["cupom"], 6);
    EXPECT_EQ(before["ultimo_envio_aceito"], nullptr);
    // It only read: the synchronizer's log folder does not exist yet.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Quilmora"));

    const SyncRun text = status({"--max-age", "1"});
    EXPECT_EQ(text.exit_status, 3);
    EXPECT_THAT(text.lines, Contains(testing::StartsWith("Venda aguardando mais antiga: caixa 1, cupom 1 de " +
                                                         common::short_date(yesterday) + " 08:00:00, aguarda há ")));
    EXPECT_THAT(text.lines, Contains("ATENÇÃO: há registros aguardando há mais de 1 h"));

    ASSERT_EQ(run_sync(folder.path()).exit_status, 0);

    const json after = status_json({"--max-age", "1"}, 0);
    EXPECT_EQ(after["caixas"], erp_counts());
    EXPECT_EQ(after["vendas"]["aguardando"], 0);
    EXPECT_EQ(after["vendas"]["rejeitados"], 1);
    EXPECT_EQ(after["venda_mais_antiga"], nullptr);
    EXPECT_EQ(after["cancelamento_mais_antigo"], nullptr);
    // The run's journal tells the last post the service accepted.
    EXPECT_THAT(after["ultimo_envio_aceito"]["operacao"].get<std::string>(),
                HasSubstr("Venda cancelada p.2 (-): 2 - 6 - " + common::short_date(yesterday)));
}

// The synchronizer moves the last closing date in memory only when it cannot
// write the settings file, and posts those closings again at each start: the
// status warns of it while it lasts.
TEST_F(StatusEndToEnd, ASettingsFileThatCannotBeWrittenIsWarnedOf) {
    // The settings file is written through a temporary file beside it; a
    // folder in its place makes every write fail, for root too.
    const std::filesystem::path in_the_way = folder.path() / "configAPI.ini.tmp";
    const std::string warning = "ATENÇÃO: o arquivo de configuração " + (folder.path() / "configAPI.ini").string() +
                                " não pode ser gravado: a data do último fechamento só avança na memória";
    for (const bool writable : {false, true}) {
        SCOPED_TRACE(writable ? "writable" : "not writable");
        if (writable) {
            std::filesystem::remove(in_the_way);
        } else {
            std::filesystem::create_directory(in_the_way);
        }
        EXPECT_EQ(status_json({}, 0)["configuracao_gravavel"], writable);
        const SyncRun text = status({});
        EXPECT_EQ(text.exit_status, 0);
        EXPECT_EQ(std::count_if(text.lines.begin(), text.lines.end(),
                                [&](const std::string& line) { return line.rfind(warning, 0) == 0; }),
                  writable ? 0 : 1);
    }
}

TEST_F(StatusEndToEnd, ADatabaseThatCannotBeReadGivesExitOneAndAMessageNamingIt) {
    const std::string missing = testing_support::test_server_database(folder.path() / "erp-que-nao-existe.fdb");
    write_settings({{"PATH ARDEVA", missing}});
    for (const bool as_json : {false, true}) {
        const SyncRun run = status(as_json ? std::vector<std::string>{"--json"} : std::vector<std::string>{});
        EXPECT_EQ(run.exit_status, 1);
        ASSERT_FALSE(run.errors.empty());
        EXPECT_THAT(run.errors[0], HasSubstr("Não foi possível ler o banco de dados do ERP \"" + missing + "\""));
        if (as_json) {
            EXPECT_THAT(json::parse(run.lines.at(0))["erro_erp"].get<std::string>(), HasSubstr(missing));
        }
    }
}

TEST_F(StatusEndToEnd, AStatusRunIsNotHeldUpByARowAWriteBackHoldsLocked) {
    sale(1, 1, yesterday, "08:00:00");
    sale(2, 1, yesterday, "09:00:00");
    // A write-back in flight: the row is changed and locked, not yet committed.
    erp::Connection posting;
    posting.connect(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password());
    erp::Query(posting).execute("UPDATE cupom_fiscal SET sinc_quilmora = 2 WHERE nro_cupom = 1");

    EXPECT_EQ(status_json({"--max-age", "0"}, 3)["vendas"]["aguardando"], 2);  // as last committed

    posting.commit_retaining();
    EXPECT_EQ(status_json({"--max-age", "0"}, 3)["vendas"]["aguardando"], 1);
}

TEST_F(StatusEndToEnd, APostingIsNotHeldUpByAStatusReadInProgress) {
    for (long long nro = 1; nro <= 3; ++nro) receipt(nro);
    // The status's reader, its transaction open over every row while the
    // synchronizer posts them.
    erp::Connection looking;
    looking.connect(db.path(), FirebirdTestDb::user(), FirebirdTestDb::password(), erp::Connection::Access::ReadOnly);
    const settings::Settings settings;
    EXPECT_EQ(status::le_pendencias(looking, settings).vendas.aguardando, 3);

    const SyncRun run = run_sync(folder.path());
    EXPECT_EQ(run.exit_status, 0);
    for (long long nro = 1; nro <= 3; ++nro) EXPECT_EQ(testing_support::receipt_state(db, nro), 2);
    for (const std::string& entry : entries(run)) EXPECT_THAT(entry, testing::Not(testing::StartsWith("Erro")));

    EXPECT_EQ(status::le_pendencias(looking, settings).vendas.aguardando, 3);  // its own view, unchanged
    EXPECT_EQ(status_json({}, 0)["vendas"]["aceitos"], 3);
}

}  // namespace
}  // namespace quilmora

// quilmora-sync --status run in-process (cli::run_status) on a program folder
// with its configAPI.ini, against a fresh ERP database on the test server,
// at a clock the test sets: 10/11/2020, noon.

#include "synchronizer/cli/status_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/encoding.h"
#include "common/scheduler_clock.h"
#include "synchronizer/sales/daily_closing.h"
#include "synchronizer/sales/posting_cycle.h"
#include "synchronizer/scheduler/synchronizer.h"
#include "tests/support/job_fixture.h"

namespace quilmora::status {
namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::read_file;
using testing_support::write_file;

// A week before the fixture's clock. A waiting row on this day is more than six days old, so it is
// late for the default maximum of 24 hours.
const common::Date kDay{2020, 11, 3};

// Fixture that puts rows, settings and journal files in place, calls cli::run_status on the
// program folder and hands back what it returned and printed. The command gets the folder path and
// the clock, not the loaded settings, so whatever a test wants it to see must be on disk or in the
// database before run() is called. The jobs that some tests run beside it use the same database,
// service and clock, which lets the status be compared with what they really do.
class StatusTest : public testing_support::JobTest {
protected:
    // Each test thus starts with a settings file whose last closing date is 07/11/2020; a test
    // needing other keys calls write_settings again, which writes them anew.
    StatusTest() { write_settings({}); }

    // configAPI.ini of the program folder, loaded as the synchronizer loads
    // it; `extra` lines come first, so a key they give counts.
    void write_settings(const testing_support::SettingsLines& extra) {
        testing_support::SettingsLines keys = extra;
        // Added after the caller's lines, so a DataUltFecha given in `extra` would win over this
        // one.
        keys.push_back({"DataUltFecha", "07/11/2020"});
        testing_support::write_settings(folder.path(), testing_support::store_settings(db, service.base_url(), keys));
        // run_status is handed just the folder, so this load does not serve it. It is for the jobs
        // a test runs itself, and the controls are taken after LoadConfig so that they come from
        // the file just written.
        settings.LoadConfig();
        job_settings = settings.controls();
    }

    struct Run {
        int exit_status = -1;
        std::string out;
        std::string err;
    };
    // Uses new streams for each call, so out and err hold the text of this run alone and a test
    // can run the command many times.
    Run run(bool as_json, double max_age_hours = 24) {
        std::ostringstream out;
        std::ostringstream err;
        Run r;
        r.exit_status = cli::run_status(folder.with_separator(), {as_json, max_age_hours}, clock, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // A wrong exit status is reported with both streams, but the test goes on to parse.
    // json::parse throws on anything after the document, so the JSON must be all that standard
    // output holds, also when the ERP could not be read.
    json run_json(double max_age_hours, int expected_exit) {
        const Run r = run(true, max_age_hours);
        EXPECT_EQ(r.exit_status, expected_exit) << r.out << r.err;
        return json::parse(r.out);
    }

    // sinc nothing: NULL.
    void sale(long long nro, int cx, std::optional<int> sinc, int cod_emp = 5, const common::Date& day = kDay,
              const std::string& hora = "10:00:00") {
        auto row = testing_support::receipt_row(nro, cx, day);
        // The row is inserted with a number in any case; for nullopt the UPDATE below turns it
        // into NULL. The time is handled the same way, with 00:00:00 as the passing value.
        row.sinc_quilmora = sinc.value_or(1);
        row.cod_emp = cod_emp;
        row.hora = hora.empty() ? "00:00:00" : hora;
        insert_receipt(db, row, {testing_support::ItemRow{}});
        // Finds the receipt by its number alone, whatever its register, company or day. A test
        // that wants a NULL time or state must therefore not use that number for a second receipt,
        // or both would change.
        if (hora.empty()) db.execute("UPDATE cupom_fiscal SET hora = NULL WHERE nro_cupom = ?", {std::to_string(nro)});
        if (!sinc) {
            db.execute("UPDATE cupom_fiscal SET sinc_quilmora = NULL WHERE nro_cupom = ?", {std::to_string(nro)});
        }
    }
    // Takes no time of day, which is why the status has to count a cancellation's age from
    // midnight. A NULL state or number has no parameter here; tests write those with SQL of their
    // own.
    void cancellation(long long nro, int cx, int sinc, int cod_emp = 5, const common::Date& day = kDay) {
        auto row = testing_support::cancellation_row(nro, cx, day);
        row.sinc_quil = sinc;
        row.cod_emp = cod_emp;
        insert_cancellation(db, row);
    }

    // Expected counts by the state of the rows: 1 is waiting, 2 accepted, 3 rejected, and for
    // sales what is left, such as NULL or 7, goes to the others.
    static json counts(long long waiting, long long accepted, long long rejected, long long others) {
        return {{"aguardando", waiting}, {"aceitos", accepted}, {"rejeitados", rejected}, {"outros", others}};
    }
};

// Takes the status before and after one posting cycle on the same rows. The first gives the
// expected numbers by state, the cycle shows which rows are really sent, and the second must
// differ by just those rows. A change to the selection in either the status or the cycle therefore
// fails here.
TEST_F(StatusTest, CountsAreWhatThePostingCycleSelectsAndTheWaitingAreWhatItPosts) {
    // With the company filter on and code 5, the rows inserted with cod_emp 0 must vanish from
    // every count below; receipt 11 is the sole receipt on register 3, so that register's sales
    // stay at zero.
    write_settings({{"chkCodEmpArdeva", "SIM"}, {"edtcodempardeva", "5"}});
    sale(1, 1, 1);
    sale(2, 1, 2);
    sale(3, 1, 3);
    sale(4, 2, 1);
    sale(5, 2, std::nullopt);  // a state no cycle selects
    sale(6, 2, 7);
    sale(10, 1, 1, 0);  // another company's
    sale(11, 3, 1, 0);
    // Receipts 1 and 4 are the two that wait and will be posted. The cancellation counts below
    // must come out the same with these payment texts present.
    testing_support::insert_payment_text(db, 1, 1, kDay, "Dinheiro^10.00", 5);  // a carrier is no cancellation
    testing_support::insert_payment_text(db, 4, 2, kDay, "Dinheiro^10.00", 5);
    cancellation(20, 1, 1);
    cancellation(21, 3, 3);
    cancellation(22, 2, 2);
    cancellation(23, 1, 1, 0);
    cancellation(24, 1, 1);
    // Unlike sale 5, whose NULL state is counted under "outros", a cancellation with a NULL state
    // is in no count at all: "outros" stays 0 for the cancellations.
    db.execute("UPDATE QUILMORA_DELETE SET sinc_quil = NULL WHERE nro_cupom = 24");  // no mode takes it
    db.execute("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, sinc_quil, cod_emp)"
               " VALUES (NULL, 1, '2020-11-03', 1, 5)");  // waiting, but never posted without its number

    const json before = run_json(24, kComAtraso);
    EXPECT_EQ(before["codigo_empresa_erp"], "5");
    // Receipts 1 and 4 wait, 2 is accepted, 3 is rejected, and 5 (NULL) and 6 (state 7) are the
    // others; 10 and 11 belong to company 0.
    EXPECT_EQ(before["vendas"], counts(2, 1, 1, 2));
    // Waiting is 20 alone: 23 is another company's, 24 has no state, and the row without a number
    // is reported under "sem_chave" instead. Accepted is 22 and rejected 21.
    EXPECT_EQ(before["cancelamentos"], counts(1, 1, 1, 0));
    // The registers add up to the totals above. Register 3 is listed for its one rejected
    // cancellation though it has no sale of company 5, so the list must join the registers of both
    // tables.
    EXPECT_EQ(before["caixas"], json::parse(R"([
        {"caixa": 1, "vendas": {"aguardando": 1, "aceitos": 1, "rejeitados": 1, "outros": 0},
                     "cancelamentos": {"aguardando": 1, "aceitos": 0, "rejeitados": 0, "outros": 0}},
        {"caixa": 2, "vendas": {"aguardando": 1, "aceitos": 0, "rejeitados": 0, "outros": 2},
                     "cancelamentos": {"aguardando": 0, "aceitos": 1, "rejeitados": 0, "outros": 0}},
        {"caixa": 3, "vendas": {"aguardando": 0, "aceitos": 0, "rejeitados": 0, "outros": 0},
                     "cancelamentos": {"aguardando": 0, "aceitos": 0, "rejeitados": 1, "outros": 0}}])"));
    EXPECT_EQ(before["sem_chave"], json::parse(R"({"vendas": 0, "cancelamentos": 1})"));

    // The cycle posts exactly the waiting rows, and says the same of the rows
    // it leaves out.
    common::SchedulerClock scheduler{clock};
    sales::DailyClosing closing{context()};
    sales::PostingCycle cycle{context(), scheduler, closing};
    schedule.uPostFecha = 1'000'000;  // no closing
    cycle.PostVendas(jobs::PendingRows{});
    // Written as register:receipt. Sales go before cancellations, and cancellation 20 makes two
    // movements, 20 and -20, so three waiting rows give four movements.
    EXPECT_THAT(testing_support::movements_in(service.journal()), ElementsAre("1:1", "2:4", "1:20", "1:-20"));
    EXPECT_THAT(entries(), testing::Contains("Registros sem chave no ERP | vendas: 0, cancelamentos: 1 sem número, "
                                             "caixa ou data; não são enviados"));

    // The two posted sales move from waiting to accepted (1 + 2 = 3) and the posted cancellation
    // likewise (1 + 1 = 2); rejected and other rows stay put. The cancellation without a number
    // still waits from 03/11, yet it does not make the status late, since no cycle could ever
    // clear it.
    const json after = run_json(24, kSemAtraso);
    EXPECT_EQ(after["vendas"], counts(0, 3, 1, 2));
    EXPECT_EQ(after["cancelamentos"], counts(0, 2, 1, 0));
    EXPECT_EQ(after["sem_chave"], before["sem_chave"]);
    EXPECT_EQ(after["venda_mais_antiga"], nullptr);

    const Run text = run(false);
    EXPECT_THAT(text.out, HasSubstr("Empresa no ERP: código 5\n"));
    EXPECT_THAT(text.out,
                HasSubstr("Aguardando sem número, caixa ou data (não são enviados): vendas 0, cancelamentos 1"));
    EXPECT_THAT(text.out, HasSubstr("Venda aguardando mais antiga: nenhuma\n"));
}

// One database row of either kind, so that a case can list sales and cancellations together;
// `sale` chooses which fixture method inserts it, and `hora` counts for sales alone.
struct Row {
    bool sale = true;
    long long nro = 1;
    int cx = 1;
    common::Date day;
    std::string hora = "10:00:00";  // empty: NULL
    int sinc = 1;
    int cod_emp = 5;
};

// The defaults make a waiting row of company 5, so a case names the state or company just where it
// matters.
Row venda(long long nro, int cx, common::Date day, std::string hora, int sinc = 1, int cod_emp = 5) {
    return {true, nro, cx, day, std::move(hora), sinc, cod_emp};
}
// The empty time is a filler: the loop does not pass it on for a cancellation.
Row cancelamento(long long nro, int cx, common::Date day, int sinc = 1, int cod_emp = 5) {
    return {false, nro, cx, day, "", sinc, cod_emp};
}

// A case gives the rows, the maximum age and what must come out. The expected records are kept as
// JSON text, so "null" parses to the null that the status gives when nothing waits.
struct AgeCase {
    const char* name;
    std::vector<Row> rows;
    double max_age_hours;
    int exit_status;
    const char* oldest_sale;          // the JSON object, or "null"
    const char* oldest_cancellation;  // idem
};

// The clock stands at noon on 10/11/2020, and each age below is counted from there. The maximum is
// strict: a record exactly as old as the maximum is not late.
TEST_F(StatusTest, TheOldestWaitingRecordAndItsAgeDecideTheExitStatus) {
    write_settings({{"chkCodEmpArdeva", "SIM"}, {"edtcodempardeva", "5"}});
    const common::Date today{2020, 11, 10};
    const common::Date earlier{2020, 11, 1};
    // The sale of the day before is accepted, so it must not win by its date. Of the waiting ones,
    // two share 08:30 and register 1 goes before register 2, which picks receipt 3. They are
    // inserted out of order, so the order of insertion cannot give the right answer by chance.
    const std::vector<Row> same_day{venda(5, 2, today, "09:00:00"), venda(4, 2, today, "08:30:00"),
                                    venda(3, 1, today, "08:30:00"), venda(1, 1, today.add_days(-1), "08:00:00", 2)};
    const char* const by_day_time_register = R"({"caixa": 1, "cupom": 3, "data": "2020-11-10", "hora": "08:30:00",
                                                 "idade_segundos": 12600})";
    // From 08:30 to noon is 3.5 h or 12600 s: not late at a maximum of 3.5, late at 3.4 (12240 s).
    // Without a time the age runs from midnight, 12 h or 43200 s, so such a receipt comes before
    // one of 06:00. In the cancellation case the sale is one hour old and the cancellation twelve,
    // so with a maximum of 11 the cancellation alone makes it late. A date ahead of the clock
    // gives age 0, not a negative one.
    const std::vector<AgeCase> cases{
        {"accepted and rejected rows wait for nothing",
         {venda(1, 1, earlier, "10:00:00", 2), venda(2, 1, earlier, "10:00:00", 3), cancelamento(3, 1, earlier, 2)},
         0, kSemAtraso, "null", "null"},
        {"by day, then time, then register: not longer than the maximum", same_day, 3.5, kSemAtraso,
         by_day_time_register, "null"},
        {"by day, then time, then register: longer than the maximum", same_day, 3.4, kComAtraso,
         by_day_time_register, "null"},
        {"a receipt without a time counts from the start of its day",
         {venda(2, 1, today, "06:00:00"), venda(1, 2, today, "")}, 12, kSemAtraso,
         R"({"caixa": 2, "cupom": 1, "data": "2020-11-10", "hora": null, "idade_segundos": 43200})", "null"},
        {"a cancellation counts from the start of its day",
         {venda(2, 1, today, "11:00:00"), cancelamento(1, 2, today)}, 11, kComAtraso,
         R"({"caixa": 1, "cupom": 2, "data": "2020-11-10", "hora": "11:00:00", "idade_segundos": 3600})",
         R"({"caixa": 2, "cupom": 1, "data": "2020-11-10", "hora": null, "idade_segundos": 43200})"},
        {"another company's waiting rows do not count",
         {venda(1, 1, earlier, "10:00:00", 1, 0), cancelamento(2, 1, earlier, 1, 0)}, 0, kSemAtraso, "null", "null"},
        {"a receipt dated ahead of the clock is not late", {venda(1, 1, today.add_days(1), "10:00:00")}, 0,
         kSemAtraso, R"({"caixa": 1, "cupom": 1, "data": "2020-11-11", "hora": "10:00:00", "idade_segundos": 0})",
         "null"},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the database of this one test and reuse receipt numbers, so the rows of
        // the case before, items included, must go first.
        db.execute("DELETE FROM itensCupom");
        db.execute("DELETE FROM cupom_fiscal");
        db.execute("DELETE FROM QUILMORA_DELETE");
        for (const Row& r : c.rows) {
            if (r.sale) {
                // The parameters are not in the order of Row's fields: state and company come
                // before the day. Register, state and company are all of type int, so a swap would
                // compile unnoticed.
                sale(r.nro, r.cx, r.sinc, r.cod_emp, r.day, r.hora);
            } else {
                cancellation(r.nro, r.cx, r.sinc, r.cod_emp, r.day);
            }
        }
        const json status = run_json(c.max_age_hours, c.exit_status);
        EXPECT_EQ(status["venda_mais_antiga"], json::parse(c.oldest_sale));
        EXPECT_EQ(status["cancelamento_mais_antigo"], json::parse(c.oldest_cancellation));
        // The JSON flag and the exit status must tell the same story in each case.
        EXPECT_EQ(status["atrasado"], c.exit_status == kComAtraso);
    }
    // Works on the rows the last case left behind: the receipt dated 11/11, whose age of 0 is
    // worded as less than a minute. That case must stay last for these texts to hold.
    const Run text = run(false, 11);
    EXPECT_EQ(text.exit_status, kSemAtraso);
    EXPECT_THAT(text.out, HasSubstr("Venda aguardando mais antiga: caixa 1, cupom 1 de 11/11/2020 10:00:00, aguarda há "
                                    "menos de 1 min\n"));
    EXPECT_THAT(text.out, HasSubstr("Nada aguarda há mais de 11 h\n"));
}

TEST_F(StatusTest, TheDaysToCloseAreTheDaysTheClosingsWalkTakes) {
    // The settings' last closing date is 07/11/2020; today is 10/11/2020.
    for (int day = 7; day <= 10; ++day) sale(day, 1, 2, 0, {2020, 11, day});

    // Sales exist on the 7th, 8th, 9th and 10th, but the 7th is closed already and the 10th is not
    // over, which leaves two days. The receipts are all accepted, so days to close do not by
    // themselves make the status late.
    EXPECT_EQ(run_json(24, kSemAtraso)["dias_a_fechar"],
              json::parse(R"({"quantidade": 2, "primeiro": "2020-11-08", "ultimo": "2020-11-09"})"));
    EXPECT_THAT(run(false).out, HasSubstr("Último fechamento: 07/11/2020; dias a fechar até ontem: 2 (08/11/2020 a "
                                          "09/11/2020)\n"));

    sales::DailyClosing closing{context()};
    // The closing job walks the days itself. The service must receive the same two that the status
    // announced, each written as day/register.
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_THAT(testing_support::closings_in(service.journal()), ElementsAre("2020-11-08/1", "2020-11-09/1"));

    const json after = run_json(24, kSemAtraso);
    // run_status reads the folder again, so the new date shows that the walk stored its progress
    // where the command finds it.
    EXPECT_EQ(after["ultimo_fechamento"], "2020-11-09");
    EXPECT_EQ(after["dias_a_fechar"], json::parse(R"({"quantidade": 0, "primeiro": null, "ultimo": null})"));
    EXPECT_THAT(run(false).out, HasSubstr("dias a fechar até ontem: nenhum\n"));
}

TEST_F(StatusTest, AnErpThatCannotBeReadExitsOneWithAMessageNamingTheDatabase) {
    const std::string settings_file = (folder.path() / "configAPI.ini").string();
    // Points into the program folder at a file that is not created, in the form in which the test
    // server is given a database.
    const std::string missing = testing_support::test_server_database(folder.path() / "nao-existe.fdb");
    struct Case {
        const char* name;
        std::optional<testing_support::SettingsLines> settings;  // nothing: no settings file
        std::string message;
    };
    // Each changed key goes ahead of the fixture's own line and so replaces a working value. The
    // first two messages are checked up to the colon; what follows there is left open.
    const std::vector<Case> cases{
        {"a database file that does not exist", testing_support::SettingsLines{{"PATH ARDEVA", missing}},
         "Não foi possível ler o banco de dados do ERP \"" + missing + "\": "},
        {"a wrong password", testing_support::SettingsLines{{"SENHABD", "errada"}},
         "Não foi possível ler o banco de dados do ERP \"" + db.path() + "\": "},
        {"no database in the settings", testing_support::SettingsLines{{"PATH ARDEVA", ""}},
         "\"PATH ARDEVA\" está vazio em " + settings_file},
        {"no settings file", std::nullopt,
         "\"PATH ARDEVA\" está vazio em " + settings_file + " (arquivo não encontrado)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settings) {
            write_settings(*c.settings);
        } else {
            // Takes away the file that the fixture or the case before wrote, leaving the folder
            // without settings.
            std::filesystem::remove(settings_file);
        }
        const Run text = run(false);
        EXPECT_EQ(text.exit_status, kErpIlegivel);
        EXPECT_THAT(text.err, HasSubstr(c.message));
        EXPECT_THAT(text.out, HasSubstr("Vendas e cancelamentos: não lidos"));
        // In text mode the message goes to the error stream; in JSON mode it is inside the
        // document, so a reader of standard output gets both the reason and the exit status.
        const json status = run_json(24, kErpIlegivel);
        EXPECT_THAT(status["erro_erp"].get<std::string>(), HasSubstr(c.message));
        // Null, not zero or false: counts that could not be read must not look like an ERP where
        // nothing waits.
        EXPECT_EQ(status["vendas"], nullptr);
        EXPECT_EQ(status["atrasado"], nullptr);
        // The last closing date does not come from the ERP, so it is still given: 07/11 from the
        // settings file, or 01/11 when there is no file.
        EXPECT_EQ(status["ultimo_fechamento"], c.settings ? "2020-11-07" : "2020-11-01");
    }
    // It only read: no log folder was made.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Quilmora"));
}

TEST_F(StatusTest, TheJournalGivesTheLastAcceptedPostAndTheLastErrorUpToToday) {
    // Month folder and day are given apart, because the same day's file can lie in two month
    // folders. The text is stored in code page 1252, so accented words must be decoded before they
    // are compared.
    const auto journal = [&](const std::string& month, const std::string& day, const std::string& lines) {
        std::filesystem::create_directories(folder.path() / "Quilmora" / "log" / month);
        write_file(folder.path() / "Quilmora" / "log" / month / ("Atividade_" + day + ".txt"),
                   common::utf8_to_cp1252(lines));
    };
    journal("Ano2020_10", "20201031",
            "31/10/2020\t22:00:00\tErro gravação: 1 - 7 - 31/10/2020\tHTTP/1.1 500 Internal Server Error\r\n"
            "31/10/2020\t23:00:00\tGravação venda: 1 - 8 - 31/10/2020\t200: Ok\r\n");
    // A program started in October and one started in November both wrote on the 10th.
    journal("Ano2020_10", "20201110",
            "10/11/2020\t11:00:00\tErro Gravação: 2 - 9 - 10/11/2020\terro API=201: erro nao catalogado\r\n"
            "não é uma linha do diário\r\n");
    // The 10:30 error here is older than the 11:00 one in October's folder, so the files of one
    // day have to be weighed together by time. The 11:30 entry is the newest of all but is neither
    // an accepted post nor an error.
    journal("Ano2020_11", "20201110",
            "10/11/2020\t09:00:00\tVenda cancelada p.2 (-): 1 - 5 - 09/11/2020\t200: Ok\r\n"
            "10/11/2020\t10:00:00\tFechamento: 09/11/2020 / Cx: 1\t200: ok\r\n"
            "10/11/2020\t10:30:00\tErro na operação\tO servidor do banco de dados não respondeu\r\n"
            "10/11/2020\t11:30:00\tAbriu post-vendas\t\r\n");
    // Dated a day after the clock, so it must not become the last error.
    journal("Ano2020_11", "20201111", "11/11/2020\t08:00:00\tErro fechamento: 10/11/2020 / Cx: 1\terro fecha\r\n");
    // The helper adds its own prefix and ending, so the name has no plain date after "Atividade_";
    // such a file must not upset the search.
    journal("Ano2020_11", "Atividade_20201112.txt.old", "");

    // No row waits in the database, so the errors in the journal leave the exit status as it is.
    const json status = run_json(24, kSemAtraso);
    EXPECT_EQ(status["ultimo_envio_aceito"], json::parse(R"({"momento": "2020-11-10T10:00:00",
        "operacao": "Fechamento: 09/11/2020 / Cx: 1", "mensagem": "200: ok"})"));
    EXPECT_EQ(status["ultimo_erro"], json::parse(R"({"momento": "2020-11-10T11:00:00",
        "operacao": "Erro Gravação: 2 - 9 - 10/11/2020", "mensagem": "erro API=201: erro nao catalogado"})"));
    const Run text = run(false);
    EXPECT_THAT(text.out,
                HasSubstr("Último envio aceito: 10/11/2020 10:00:00  Fechamento: 09/11/2020 / Cx: 1  200: ok\n"));
    EXPECT_THAT(text.out,
                HasSubstr("Último erro: 10/11/2020 11:00:00  Erro Gravação: 2 - 9 - 10/11/2020  erro API=201"));

    // An older day is read when the newer ones hold no such entry.
    std::filesystem::remove_all(folder.path() / "Quilmora" / "log" / "Ano2020_11");
    std::filesystem::remove(folder.path() / "Quilmora" / "log" / "Ano2020_10" / "Atividade_20201110.txt");
    // What remains is the file of 31/10, ten days back and in another month's folder. Its two
    // entries answer one question each.
    const json older = run_json(24, kSemAtraso);
    EXPECT_EQ(older["ultimo_envio_aceito"]["momento"], "2020-10-31T23:00:00");
    EXPECT_EQ(older["ultimo_erro"]["momento"], "2020-10-31T22:00:00");
}

// A computer whose clock disagrees with the service's sends no closing; the
// status says so until a later entry says the clocks agree again.
// While the clocks disagree the closings may come late: the status shows it
// and asks for a look (exit status 3) until the clocks agree again.
TEST_F(StatusTest, AClockThatDisagreesWithTheServicesIsShownUntilItAgreesAgain) {
    const std::filesystem::path day_file =
        folder.path() / "Quilmora" / "log" / "Ano2020_11" / "Atividade_20201110.txt";
    std::filesystem::create_directories(day_file.parent_path());
    const std::string errado = "10/11/2020\t08:00:00\tRelógio do computador errado\tRelógio deste computador "
                               "adiantado 1 dia 0 h 00 min em relação ao serviço; fecha dias só ao fim\r\n";
    write_file(folder.path() / "Quilmora" / "log" / "Ano2020_11" / "Atividade_20201109.txt",
               common::utf8_to_cp1252(errado.substr(0, 1) + "9" + errado.substr(2)));
    write_file(day_file, common::utf8_to_cp1252(errado));
    // No sale or cancellation waits, so the disagreeing clock alone brings this exit status.
    const json status = run_json(24, kComAtraso);
    EXPECT_EQ(status["relogio_errado"]["momento"], "2020-11-10T08:00:00");
    EXPECT_THAT(run(false).out, HasSubstr("ATENÇÃO: relógio do computador errado (dito em 10/11/2020 08:00:00): "
                                          "Relógio deste computador adiantado 1 dia 0 h 00 min"));

    // The file now holds both entries, 08:00 wrong and 09:00 right; the later one settles it,
    // within the same day.
    write_file(day_file,
               common::utf8_to_cp1252(errado + "10/11/2020\t09:00:00\tRelógio do computador certo\t"
                                               "Relógio deste computador de acordo com o do serviço de novo\r\n"));
    EXPECT_TRUE(run_json(24, kSemAtraso)["relogio_errado"].is_null());
    EXPECT_THAT(run(false).out, Not(HasSubstr("relógio do computador errado")));
}

}  // namespace
}  // namespace quilmora::status

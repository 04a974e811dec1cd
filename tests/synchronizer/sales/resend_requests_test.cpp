#include "synchronizer/sales/resend_requests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "synchronizer/promotions/json_tables.h"
#include "synchronizer/service/authorization.h"
#include "tests/synchronizer/sales/sales_job_fixture.h"

namespace quilmora::sales {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::AnswerRule;
using testing_support::JournalRecord;
using testing_support::ResendList;
using testing_support::ResendRequest;

const common::Date kDay{2020, 11, 3};
const std::string kStore = "/api-minoristas/api/v2/minoristas/5/locales/1/";

class ResendRequestsTest : public testing_support::SalesJobTest {
protected:
    ResendRequestsTest() {
        // The closing walk of a posting run is not due unless a test says so.
        schedule.uPostFecha = 1'000'000;
        set_last_closing(clock.now().date.add_days(-1));
        progress.set_day_hook([this](const common::Date& day) { shown_day = day; });
    }

    void receipt(long long nro, int cx, const common::Date& day = kDay) {
        insert_receipt(db, testing_support::receipt_row(nro, cx, day), {testing_support::ItemRow{}});
    }
    void cancellation(long long nro, int cx, const common::Date& day = kDay) {
        insert_cancellation(db, testing_support::cancellation_row(nro, cx, day));
    }
    std::vector<std::string> movements_posted() const { return testing_support::movements_in(service.journal()); }
    // The entry of a request passed over for want of a day.
    static std::string sem_data(const std::string& fecha, const std::string& codigoCaja) {
        return "Erro na operação | Solicitação de reenvio sem data válida: fecha=\"" + fecha + "\" codigoCaja=\"" +
               codigoCaja + "\"";
    }
    // The entry of a request passed over for want of a register number.
    static std::string sem_caixa(const std::string& fecha, const std::string& codigoCaja) {
        return "Erro na operação | Solicitação de reenvio sem caixa válido: fecha=\"" + fecha + "\" codigoCaja=\"" +
               codigoCaja + "\"";
    }
    bool flags_set() const { return schedule.podeGetPromo && schedule.podePostVenda; }

    // The day the date edit shows, as the job reports it.
    std::optional<common::Date> shown_day;
    service::GetClient client;
    promotions::JsonTables tables;
    common::SchedulerClock scheduler{clock};
    DailyClosing closing{context()};
    PostingCycle cycle{context(), scheduler, closing};
    ResendRequests resend{context(), client, tables.tblJson5, cycle, closing};
};

TEST_F(ResendRequestsTest, EmptyListsAreRecordedAsReadAndNothingElseHappens) {
    receipt(1, 1);
    resend.GetReenvio_Vendas();
    job_settings.usuario = "gerente";
    resend.GetReenvio_Fecha();

    EXPECT_THAT(entries(), ElementsAre("Leitura de reenvio-venda | Ok", "Leitura de reenvio-fecha | Ok"));
    const auto journal = service.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].method, "GET");
    EXPECT_EQ(journal[0].path, kStore + "solicitudes/movimientos");
    EXPECT_EQ(journal[1].path, kStore + "solicitudes/cierresDiarios");
    // The long-lived client carries one Authorization header, the latest.
    EXPECT_THAT(journal[0].header_values("Authorization"), ElementsAre(service::Autentica("loja", "senha")));
    EXPECT_THAT(journal[1].header_values("Authorization"), ElementsAre(service::Autentica("gerente", "senha")));
    EXPECT_EQ(diagnostics.mmoResult, "[]");
    EXPECT_TRUE(tables.tblJson5.active());
    EXPECT_EQ(tables.tblJson5.row_count(), 0u);
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, SalesRequestsRepostTheirDayAndRegisterInTheAnswersOrder) {
    receipt(1, 1);
    receipt(2, 2);
    receipt(3, 1, kDay.add_days(1));
    receipt(4, 2, kDay.add_days(1));
    receipt(5, 2, kDay.add_days(2));  // a day nobody asked for
    cancellation(6, 1);
    cancellation(7, 2, kDay.add_days(2));
    testing_support::insert_payment_text(db, 1, 1, kDay, "Dinheiro^10.00");  // a carrier is never posted
    // Only the text between the first "{" and the last "}" is read.
    const std::string list =
        R"([{"fecha":"2020-11-03","codigoCaja":"2"},{"fecha":"2020-11-04","codigoCaja":"1"}])";
    service.set_resend_answer(ResendList::Sales, "solicitudes: {" + list + "} fim");
    // The poll holds the busy flags while it honours its requests, also
    // between two of them.
    std::vector<bool> flags_while_honoured;
    progress.set_day_hook([&](const common::Date& day) {
        shown_day = day;
        flags_while_honoured.push_back(schedule.podeGetPromo || schedule.podePostVenda);
    });

    const jobs::JobReport report = resend.GetReenvio_Vendas();
    // Register 2's sale of the 3rd and the cancellations of every register
    // that day, then register 1's sale of the 4th.
    EXPECT_THAT(movements_posted(), ElementsAre("2:2", "1:6", "1:-6", "1:3"));
    EXPECT_EQ(shown_day, kDay.add_days(1));
    EXPECT_THAT(flags_while_honoured, ElementsAre(false, false));
    EXPECT_EQ(report.texts.mmoResult, list);
    EXPECT_EQ(diagnostics.mmoResult, list);
    EXPECT_EQ(report.posted, 3);
    EXPECT_EQ(report.accepted, 3);
    EXPECT_EQ(entries().front(), "Leitura de reenvio-venda | Ok");
    EXPECT_THAT(entries(), testing::Contains("Gravação venda: 1 - 3 - 04/11/2020 | 200: Ok"));
    EXPECT_EQ(testing_support::receipt_state(db, 4, 2), 1);
    EXPECT_TRUE(flags_set());
    EXPECT_FALSE(dtm.connected());
}

TEST_F(ResendRequestsTest, AClosingRequestClosesThatRegisterOnlyAndMovesTheLastClosingDateBack) {
    receipt(1, 1);
    receipt(2, 2);
    receipt(3, 2);
    service.set_resend_requests(ResendList::Closings, {{"2020-11-03", "2"}});

    resend.GetReenvio_Fecha();
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-03/2"));
    const JournalRecord posted = posts_to("/cierresDiarios").front();
    EXPECT_THAT(posted.body, HasSubstr("\"cantidadMovimientos\":2,"));
    EXPECT_THAT(entries(), ElementsAre("Leitura de reenvio-fecha | Ok", "Fechamento: 03/11/2020 / Cx: 2 | 200: ok"));
    EXPECT_EQ(shown_day, kDay);
    // Before the last closing date (yesterday), and still taken.
    EXPECT_EQ(settings.controls().edtDataUltFecha, kDay);
    EXPECT_THAT(settings_file_text(), HasSubstr("DataUltFecha=03/11/2020"));
    // The closing was a job of its own: its connection is closed.
    EXPECT_FALSE(dtm.connected());
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, AnObjectInsteadOfAnArrayEndsTheSalesPollAndTheClosingPollStillRuns) {
    receipt(1, 2);
    service.set_resend_answer(ResendList::Sales, R"({{"fecha":"2020-11-03","codigoCaja":"2"}})");
    service.set_resend_requests(ResendList::Closings, {{"2020-11-03", "2"}});

    resend.GetReenvio_Vendas();
    EXPECT_TRUE(flags_set());
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entries()[0], "Leitura de reenvio-venda | Ok");
    EXPECT_THAT(entries()[1], testing::StartsWith("Erro na operação | JSON de tipo inválido"));
    EXPECT_THAT(diagnostics.mmoResult, testing::StartsWith("JSON de tipo inválido"));
    EXPECT_TRUE(movements_posted().empty());

    resend.GetReenvio_Fecha();
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-03/2"));
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, AFailureEndsThePollWithItsTextAndSkipsTheRestOfIt) {
    receipt(1, 1);
    receipt(2, 1, kDay.add_days(1));
    AnswerRule dropped;
    dropped.path = "*/cajas/*/cierresDiarios";
    dropped.drop = true;
    service.set_rules({dropped});
    service.set_resend_requests(ResendList::Closings, {{"2020-11-03", "1"}, {"2020-11-04", "1"}});

    resend.GetReenvio_Fecha();
    // The first closing's connection broke; the second request is not taken.
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-03/1"));
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(entries()[0], "Leitura de reenvio-fecha | Ok");
    const activity::ActivityEntry& erro = activity.entries()[1];
    EXPECT_EQ(erro.Operacao, "Erro na operação");
    EXPECT_FALSE(erro.Mensagem.empty());
    EXPECT_EQ(diagnostics.mmoResult.rfind(erro.Mensagem, 0), 0u) << diagnostics.mmoResult;
    EXPECT_EQ(shown_day, kDay);
    EXPECT_FALSE(dtm.connected());
    EXPECT_TRUE(flags_set());

    // A list the service refuses to give.
    AnswerRule refused;
    refused.path = "*/solicitudes/movimientos";
    refused.status = 401;
    service.set_rules({refused});
    resend.GetReenvio_Vendas();
    EXPECT_EQ(entries().back(), "Erro na operação | HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(diagnostics.mmoResult, "HTTP/1.1 401 Unauthorized");
    EXPECT_TRUE(movements_posted().empty());
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, ARowWithoutAValidDayIsRecordedAndTheNextRowIsTaken) {
    receipt(1, 2);
    std::vector<ResendRequest> requests;
    std::vector<std::string> expected{"Leitura de reenvio-fecha | Ok"};
    for (const char* fecha : {"", "2020-13-01", "2020-02-30", "03/11/2020", "2020-11-3", "2020 11 03"}) {
        requests.push_back({fecha, "2"});
        expected.push_back(sem_data(fecha, "2"));
    }
    requests.push_back({"2020-11-03", "2"});
    expected.push_back("Fechamento: 03/11/2020 / Cx: 2 | 200: ok");
    service.set_resend_requests(ResendList::Closings, requests);

    resend.GetReenvio_Fecha();
    EXPECT_EQ(entries(), expected);
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-03/2"));
}

// A register that is no number would end the posting or the closing on a
// database error, and with it the poll: the valid requests after it were
// never honoured while the service listed it.
TEST_F(ResendRequestsTest, ARowWhoseRegisterIsNoNumberIsRecordedAndTheNextRowIsTaken) {
    receipt(1, 2);
    receipt(2, 3);
    std::vector<ResendRequest> requests;
    std::vector<std::string> passed_over;
    for (const char* codigoCaja : {"x", "2a", " 2", "-1", "1.5"}) {
        requests.push_back({"2020-11-03", codigoCaja});
        passed_over.push_back(sem_caixa("2020-11-03", codigoCaja));
    }
    requests.push_back({"2020-11-03", "2"});
    service.set_resend_requests(ResendList::Sales, requests);
    service.set_resend_requests(ResendList::Closings, requests);

    std::vector<std::string> expected{"Leitura de reenvio-venda | Ok"};
    expected.insert(expected.end(), passed_over.begin(), passed_over.end());
    expected.push_back("Gravação venda: 2 - 1 - 03/11/2020 | 200: Ok");
    expected.push_back("Leitura de reenvio-fecha | Ok");
    expected.insert(expected.end(), passed_over.begin(), passed_over.end());
    expected.push_back("Fechamento: 03/11/2020 / Cx: 2 | 200: ok");

    resend.GetReenvio_Vendas();
    resend.GetReenvio_Fecha();
    EXPECT_EQ(entries(), expected);
    EXPECT_THAT(movements_posted(), ElementsAre("2:1"));
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-03/2"));
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, AnAnswerThatIsNotJsonRunsNoPosting) {
    // Were the empty row taken as a request, the posting would run for a
    // day of its own.
    receipt(1, 1, clock.now().date);
    // An error page sent with status 200: JsonToDataset makes one empty row of it.
    service.set_resend_answer(ResendList::Sales, "<html><body>Serviço indisponível</body></html>");
    service.set_resend_answer(ResendList::Closings, "<html><body>Serviço indisponível</body></html>");
    resend.GetReenvio_Vendas();
    resend.GetReenvio_Fecha();
    EXPECT_THAT(entries(), ElementsAre("Leitura de reenvio-venda | Ok", sem_data("", ""),
                                       "Leitura de reenvio-fecha | Ok", sem_data("", "")));
    EXPECT_EQ(posts_to("/movimientos").size(), 0u);
    EXPECT_EQ(posts_to("/cierresDiarios").size(), 0u);
    EXPECT_EQ(tables.tblJson5.row_count(), 1u);
    EXPECT_EQ(shown_day, std::nullopt);
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, WithSalesPostingOffSalesRequestsAreReadAndNothingIsPosted) {
    job_settings.chkPostVenda = false;
    receipt(1, 2);
    service.set_resend_requests(ResendList::Sales, {{"2020-11-03", "2"}});
    resend.GetReenvio_Vendas();
    EXPECT_THAT(entries(), ElementsAre("Leitura de reenvio-venda | Ok"));
    EXPECT_TRUE(movements_posted().empty());
    EXPECT_EQ(testing_support::receipt_state(db, 1, 2), 1);
    EXPECT_TRUE(flags_set());
}

TEST_F(ResendRequestsTest, APollWhileAnotherJobHoldsTheFlagsReturnsSilently) {
    receipt(1, 2);
    service.set_resend_requests(ResendList::Sales, {{"2020-11-03", "2"}});
    service.set_resend_requests(ResendList::Closings, {{"2020-11-03", "2"}});
    schedule.podeGetPromo = schedule.podePostVenda = false;
    diagnostics.mmoResult = "resposta anterior";
    resend.GetReenvio_Vendas();
    resend.GetReenvio_Fecha();
    EXPECT_TRUE(service.journal().empty());
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(diagnostics.mmoResult, "resposta anterior");
    // The flags stay with the job that holds them.
    EXPECT_FALSE(schedule.podeGetPromo);
    EXPECT_FALSE(schedule.podePostVenda);
}

}  // namespace
}  // namespace quilmora::sales

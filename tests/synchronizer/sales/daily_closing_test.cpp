#include "synchronizer/sales/daily_closing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "synchronizer/service/http_answer.h"
#include "tests/synchronizer/sales/sales_job_fixture.h"

namespace quilmora::sales {
namespace {

using testing::ElementsAre;
using testing_support::AnswerRule;
using testing_support::JournalRecord;

const common::Date kToday{2020, 11, 10};

class DailyClosingTest : public testing_support::SalesJobTest {
protected:
    DailyClosing closing{context()};

    void receipt(long long nro, int cx, const common::Date& day, double total, int cod_emp = 0) {
        auto row = testing_support::receipt_row(nro, cx, day);
        row.sub_tot = total;
        row.cod_emp = cod_emp;
        insert_receipt(db, row);
    }
    void cancellation(long long nro, int cx, const common::Date& day, double total, int sinc = 1) {
        auto row = testing_support::cancellation_row(nro, cx, day);
        row.sub_tot = total;
        row.sinc_quil = sinc;
        insert_cancellation(db, row);
    }
    // Receipts on registers 1 and 2 on every day from five days ago to today.
    void a_receipt_a_day_on_two_registers() {
        for (int back = 5; back >= 0; --back) {
            receipt(100 + back, 1, kToday.add_days(-back), 10);
            receipt(200 + back, 2, kToday.add_days(-back), 20);
        }
    }
    std::string file_last_closing() const {
        const std::string text = settings_file_text();
        const std::size_t at = text.find("DataUltFecha=");
        return at == std::string::npos ? "" : text.substr(at + 13, 10);
    }
};

TEST_F(DailyClosingTest, PendingWalkClosesEveryDayUpToYesterdayOldestFirst) {
    a_receipt_a_day_on_two_registers();
    set_last_closing(kToday.add_days(-1));
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_TRUE(closings_posted().empty());

    set_last_closing(kToday.add_days(-2));
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-09/1", "2020-11-09/2"));
    EXPECT_EQ(file_last_closing(), "09/11/2020");

    set_last_closing(kToday.add_days(-5));
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    const auto posted = closings_posted();
    EXPECT_THAT(std::vector<std::string>(posted.begin() + 2, posted.end()),
                ElementsAre("2020-11-06/1", "2020-11-06/2", "2020-11-07/1", "2020-11-07/2", "2020-11-08/1",
                            "2020-11-08/2", "2020-11-09/1", "2020-11-09/2"));
    EXPECT_EQ(settings.controls().edtDataUltFecha, kToday.add_days(-1));
    EXPECT_EQ(file_last_closing(), "09/11/2020");
    EXPECT_EQ(entries().back(), "Fechamento: 09/11/2020 / Cx: 2 | 200: ok");
}

TEST_F(DailyClosingTest, TheWalkTotalsEachDayAndRegisterApartAndAPassingFailureEndsItAfterThatDay) {
    for (int back = 4; back >= 1; --back) {
        const common::Date day = kToday.add_days(-back);
        receipt(10 * back + 1, 1, day, back * 1.00);
        receipt(10 * back + 2, 1, day, back * 2.00);
        receipt(10 * back + 3, 2, day, back * 10.00);
        cancellation(10 * back + 4, 3, day, back * 0.50);  // register 3's only sale was cancelled
        testing_support::insert_payment_text(db, 10 * back + 1, 1, day, "Dinheiro^1.00");
    }
    db.execute("UPDATE QUILMORA_DELETE SET sub_tot = 999 WHERE sinc_quil = 99");  // carriers are no cancellations
    // Cancellation records without a register or a state belong to no closing.
    for (const char* columns : {"NULL, 1", "1, NULL"}) {
        db.execute(std::string("INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, sinc_quil, data_cupom, sub_tot) "
                               "VALUES (99, ") + columns + ", ?, 500)",
                   {testing_support::sql_date_text(kToday.add_days(-4))});
    }
    AnswerRule passing;  // the third day's first closing
    passing.path = "*/cajas/1/cierresDiarios";
    passing.calls = {3};
    passing.status = 500;
    service.set_rules({passing});
    set_last_closing(kToday.add_days(-5));

    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    // That day's other registers are still closed; the day after it is not.
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-06/1", "2020-11-06/2", "2020-11-06/3", "2020-11-07/1",
                                               "2020-11-07/2", "2020-11-07/3", "2020-11-08/1", "2020-11-08/2",
                                               "2020-11-08/3"));
    const std::string prefix = "/api-minoristas/api/v2/minoristas/5/locales/1/cajas/";
    const auto body = [](double vendas, int movimientos, double cancela, int cancelaciones, const char* dia) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "{\r\n\"montoVentaLiquida\":%.2f,\r\n\"cantidadMovimientos\":%d,\r\n"
                      "\"montoCancelaciones\":%.2f,\r\n\"cantidadCancelaciones\":%d,\r\n"
                      "\"fechaVentas\":\"%s\"\r\n}\r\n",
                      vendas, movimientos, cancela, cancelaciones, dia);
        return std::string(text);
    };
    const auto posts = posts_to("/cierresDiarios");
    ASSERT_EQ(posts.size(), 9u);
    EXPECT_EQ(posts[0].path, prefix + "1/cierresDiarios");
    EXPECT_EQ(posts[0].body, body(12, 2, 0, 0, "2020-11-06"));
    EXPECT_EQ(posts[1].body, body(40, 1, 0, 0, "2020-11-06"));
    EXPECT_EQ(posts[2].path, prefix + "3/cierresDiarios");
    EXPECT_EQ(posts[2].body, body(0, 1, 2, 1, "2020-11-06"));
    EXPECT_EQ(posts[3].body, body(9, 2, 0, 0, "2020-11-07"));
    EXPECT_EQ(posts[8].body, body(0, 1, 1, 1, "2020-11-08"));
    EXPECT_EQ(file_last_closing(), "07/11/2020");
    EXPECT_EQ(settings.controls().edtDataUltFecha, kToday.add_days(-3));
}

TEST_F(DailyClosingTest, ARejectedDayIsPassedAndNotRetriedOnceALaterDayIsAccepted) {
    for (int back = 4; back >= 1; --back) receipt(100 + back, 1, kToday.add_days(-back), 10);
    AnswerRule third;
    third.path = "*/cierresDiarios";
    third.calls = {3};
    third.status = 400;
    service.set_rules({third});
    set_last_closing(kToday.add_days(-5));

    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-06/1", "2020-11-07/1", "2020-11-08/1", "2020-11-09/1"));
    EXPECT_THAT(entries(), testing::Contains("Erro fechamento: 08/11/2020 / Cx: 1 | HTTP/1.1 400 Bad Request"));
    EXPECT_EQ(file_last_closing(), "09/11/2020");
    EXPECT_EQ(settings.controls().edtDataUltFecha, kToday.add_days(-1));
}

TEST_F(DailyClosingTest, EachRegisterOfTheDayGetsItsOwnTotals) {
    const common::Date day{2020, 11, 3};
    receipt(1, 1, day, 10.00);
    receipt(2, 1, day, 20.50);
    receipt(3, 3, day, 5.00);
    receipt(4, 1, day.add_days(1), 1000.00);  // another day
    cancellation(5, 1, day, 3.10);
    cancellation(6, 1, day, 2.00, 2);  // already posted: still a cancellation of the day
    cancellation(7, 2, day, 8.00);     // register 2's only sale of the day was cancelled
    testing_support::insert_payment_text(db, 1, 1, day, "Dinheiro^10.00");
    testing_support::insert_payment_text(db, 8, 4, day, "Dinheiro^10.00");  // a carrier alone makes no register
    db.execute("UPDATE QUILMORA_DELETE SET sub_tot = 999 WHERE sinc_quil = 99");

    const jobs::JobReport report = closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 3}, std::nullopt);
    const auto posts = posts_to("/cierresDiarios");
    ASSERT_EQ(posts.size(), 3u);
    std::map<std::string, std::string> by_path;
    for (const JournalRecord& r : posts) by_path[r.path] = r.body;
    const std::string prefix = "/api-minoristas/api/v2/minoristas/5/locales/1/cajas/";
    EXPECT_EQ(by_path[prefix + "1/cierresDiarios"],
              "{\r\n\"montoVentaLiquida\":30.50,\r\n\"cantidadMovimientos\":4,\r\n\"montoCancelaciones\":5.10,\r\n"
              "\"cantidadCancelaciones\":2,\r\n\"fechaVentas\":\"2020-11-03\"\r\n}\r\n");
    EXPECT_EQ(by_path[prefix + "3/cierresDiarios"],
              "{\r\n\"montoVentaLiquida\":5.00,\r\n\"cantidadMovimientos\":1,\r\n\"montoCancelaciones\":0.00,\r\n"
              "\"cantidadCancelaciones\":0,\r\n\"fechaVentas\":\"2020-11-03\"\r\n}\r\n");
    EXPECT_EQ(by_path[prefix + "2/cierresDiarios"],
              "{\r\n\"montoVentaLiquida\":0.00,\r\n\"cantidadMovimientos\":1,\r\n\"montoCancelaciones\":8.00,\r\n"
              "\"cantidadCancelaciones\":1,\r\n\"fechaVentas\":\"2020-11-03\"\r\n}\r\n");
    // An accepted closing of a given day becomes the last closing date.
    EXPECT_EQ(file_last_closing(), "03/11/2020");
    // The diagnostic text shown is the last closing's document.
    EXPECT_EQ(report.texts.mmoErro, by_path[posts.back().path]);
    EXPECT_EQ(report.posted, 3);
    EXPECT_EQ(report.accepted, 3);
}

TEST_F(DailyClosingTest, OneRegisterOfAGivenDayLimitsTheListAndBothTotals) {
    const common::Date day{2020, 11, 3};
    receipt(1, 1, day, 10.00);
    receipt(2, 2, day, 20.00);
    receipt(3, 3, day, 30.00);
    cancellation(4, 1, day, 1.00);
    cancellation(5, 2, day, 2.00);

    closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 3}, "2");
    const auto posts = posts_to("/cierresDiarios");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].path.find("/cajas/2/"), std::string::npos);
    const auto body = nlohmann::json::parse(posts[0].body);
    EXPECT_EQ(body.at("montoVentaLiquida").get<double>(), 20.00);
    EXPECT_EQ(body.at("cantidadMovimientos").get<int>(), 2);
    EXPECT_EQ(body.at("montoCancelaciones").get<double>(), 2.00);
}

TEST_F(DailyClosingTest, AnswersOtherThan200AreRecordedAndOnlyServerErrorsMoveTheBaseUrl) {
    const common::Date day{2020, 11, 3};
    receipt(1, 1, day, 10.00);
    set_last_closing({2020, 11, 1});
    const struct {
        int status;
        const char* message;
        int selection_after;
    } cases[] = {
        {201, "erro fecha", 1},
        {500, "HTTP/1.1 500 Internal Server Error", 2},
        {404, "HTTP/1.1 404 Not Found", 1},
    };
    for (const auto& c : cases) {
        AnswerRule rule;
        rule.status = c.status;
        service.set_rules({rule});
        base_url.qualUrlColeta = 1;
        closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 3}, std::nullopt);
        EXPECT_EQ(entries().back(), std::string("Erro fechamento: 03/11/2020 / Cx: 1 | ") + c.message);
        EXPECT_EQ(base_url.qualUrlColeta, c.selection_after) << c.status;
        EXPECT_EQ(file_last_closing(), "01/11/2020") << c.status;
    }
}

TEST_F(DailyClosingTest, AnEmptyCompanyCodeSelectsCompanyZero) {
    const common::Date day{2020, 11, 3};
    receipt(1, 1, day, 10.00, 0);
    receipt(2, 1, day, 99.00, 7);
    job_settings.chkCodEmpArdeva = true;
    job_settings.edtcodempardeva = "";
    closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 3}, std::nullopt);
    job_settings.edtcodempardeva = "7";
    closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 3}, std::nullopt);
    const auto posts = posts_to("/cierresDiarios");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(posts[0].body).at("montoVentaLiquida").get<double>(), 10.00);
    EXPECT_EQ(nlohmann::json::parse(posts[1].body).at("montoVentaLiquida").get<double>(), 99.00);
}

TEST_F(DailyClosingTest, TheServiceGoingDownStopsTheWalkAndKeepsTheDaysAccepted) {
    for (int back = 4; back >= 1; --back) receipt(100 + back, 1, kToday.add_days(-back), 10);
    AnswerRule down;
    down.path = "*/cierresDiarios";
    down.calls = {3};
    down.drop = true;
    service.set_rules({down});
    set_last_closing(kToday.add_days(-5));

    EXPECT_THROW(closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt),
                 service::TransportError);
    EXPECT_EQ(requests_to("/cierresDiarios").size(), 3u);
    EXPECT_EQ(file_last_closing(), "07/11/2020");
    // The next walk starts again after the last accepted day.
    settings.LoadConfig();
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_EQ(file_last_closing(), "09/11/2020");
}

// A day is over once it is over by this computer's calendar and by the
// service's clock, read in this computer's time zone. A computer whose clock
// is a day fast would otherwise take today for yesterday and close it with
// half its sales, for good. The walk learns the service's time before its
// first closing (a HEAD of the base address when no recent answer told it);
// the disagreement is said once a day, and once when the clocks agree again.
TEST_F(DailyClosingTest, ADayIsClosedOnlyOnceBothClocksSayItIsOver) {
    a_receipt_a_day_on_two_registers();
    set_last_closing(kToday.add_days(-3));
    const auto service_a_day_behind = [&] {
        AnswerRule rule;
        rule.headers = {{"Date", testing_support::http_date(clock.utc_seconds() - 86400)}};
        service.set_rules({rule});
    };
    const std::string said = "Relógio do computador errado | Relógio deste computador adiantado 1 dia 0 h 00 min "
                             "em relação ao serviço; fecha dias só ao fim";
    const auto times_said = [&] {
        const std::vector<std::string> all = entries();
        return std::count(all.begin(), all.end(), said);
    };

    // This computer's yesterday, 09/11, is the service's today.
    service_a_day_behind();
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_EQ(service.journal().front().method, "HEAD") << "the service's time is asked for first";
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-08/1", "2020-11-08/2"));
    EXPECT_EQ(settings.controls().edtDataUltFecha, (common::Date{2020, 11, 8}));
    EXPECT_EQ(file_last_closing(), "08/11/2020");
    EXPECT_EQ(times_said(), 1);

    // Asked for, a day not over waits, whoever asks, and says why each time.
    for (int i = 0; i < 2; ++i) {
        closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 9}, std::nullopt);
        closing.Envia_fechamento_dia_anterior(kToday, std::string("2"));
    }
    EXPECT_EQ(closings_posted().size(), 2u);
    const std::vector<std::string> said_last = entries();
    EXPECT_THAT(std::vector<std::string>(said_last.end() - 4, said_last.end()),
                ElementsAre("Fechamento adiado: 09/11/2020 | o dia ainda não terminou pelo relógio do serviço; é "
                            "fechado depois que terminar",
                            "Fechamento adiado: 10/11/2020 / Cx: 2 | o dia ainda não terminou neste computador; é "
                            "fechado depois que terminar",
                            "Fechamento adiado: 09/11/2020 | o dia ainda não terminou pelo relógio do serviço; é "
                            "fechado depois que terminar",
                            "Fechamento adiado: 10/11/2020 / Cx: 2 | o dia ainda não terminou neste computador; é "
                            "fechado depois que terminar"));
    EXPECT_EQ(times_said(), 1) << "said once a day";
    EXPECT_EQ(file_last_closing(), "08/11/2020");

    // A day later the service's 09/11 is over too; the disagreement is said
    // again on the new day.
    clock.advance(86400);
    service_a_day_behind();
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-08/1", "2020-11-08/2", "2020-11-09/1", "2020-11-09/2"));
    EXPECT_EQ(times_said(), 2);

    // The clocks agree again, as the next answer tells once the last one is
    // minutes old: the walk closes up to this computer's yesterday.
    service.set_rules({});
    clock.advance(service::ServiceClock::kFreshSeconds + 1);
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    const auto posted = closings_posted();
    EXPECT_THAT(std::vector<std::string>(posted.begin() + 4, posted.end()),
                ElementsAre("2020-11-10/1", "2020-11-10/2"));
    EXPECT_THAT(entries(), testing::Contains("Relógio do computador certo | Relógio deste computador de acordo com "
                                             "o do serviço de novo"));
    EXPECT_EQ(file_last_closing(), "10/11/2020");
}

// A time zone set wrong while a person set the wall clock right puts this
// computer's UTC hours off the service's, with its dates right: a closing
// then waits at most the zone's error past midnight, and is never stopped.
TEST_F(DailyClosingTest, AWrongTimeZoneDelaysAClosingByItsErrorAtMost) {
    a_receipt_a_day_on_two_registers();
    set_last_closing(kToday.add_days(-2));
    struct Case {
        int hour;               // this computer's wall clock on 11/11 ...
        long long zone_error;   // ... and how far its UTC is ahead of the service's
        std::vector<std::string> closed;
    };
    const std::vector<Case> cases = {
        // Three hours ahead: 01:00 here is 22:00 of 10/11 for the service.
        {1, 3 * 3600, {"2020-11-09/1", "2020-11-09/2"}},
        {3, 3 * 3600, {"2020-11-09/1", "2020-11-09/2", "2020-11-10/1", "2020-11-10/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        clock.set(testing_support::at(2020, 11, 11, c.hour, 0, 1));
        AnswerRule wrong_zone;
        wrong_zone.headers = {{"Date", testing_support::http_date(clock.utc_seconds() - c.zone_error)}};
        service.set_rules({wrong_zone});
        closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
        EXPECT_EQ(closings_posted(), c.closed);
    }
    EXPECT_EQ(file_last_closing(), "10/11/2020");
}

// Without the service's time no day can be taken as over: nothing goes out,
// which is said once a day, and a given day waits saying why.
TEST_F(DailyClosingTest, WithoutTheServicesTimeNoClosingGoesOut) {
    a_receipt_a_day_on_two_registers();
    set_last_closing(kToday.add_days(-2));
    AnswerRule no_date;
    no_date.headers = {{"Date", ""}};
    service.set_rules({no_date});
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    closing.Envia_fechamento_dia_anterior(common::Date{2020, 11, 8}, std::nullopt);
    EXPECT_TRUE(closings_posted().empty());
    EXPECT_THAT(entries(), ElementsAre("Fechamento adiado: sem a hora do serviço | As respostas do serviço não dizem "
                                       "que horas são lá; nenhum fechamento é enviado até que digam",
                                       "Fechamento adiado: 08/11/2020 | sem a hora do serviço, o dia não pode ser "
                                       "dado por encerrado; é fechado depois que terminar"));
    EXPECT_EQ(file_last_closing(), "08/11/2020");

    service.set_rules({});
    closing.Envia_fechamento_dia_anterior(jobs::PendingDays{}, std::nullopt);
    EXPECT_THAT(closings_posted(), ElementsAre("2020-11-09/1", "2020-11-09/2"));
}

}  // namespace
}  // namespace quilmora::sales

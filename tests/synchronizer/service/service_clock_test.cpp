/*
 * Follows a server's Date header from text to a verdict on this computer's clock. parse_http_date
 * turns the text into seconds since 1970 in UTC, ServiceClock subtracts that from its own clock's
 * time and keeps the result for the latest readable date, and describe_difference words a number
 * of seconds in Portuguese. A ManualClock sets the computer's time, so the differences come out
 * exact.
 */
#include "synchronizer/service/service_clock.h"

#include <gtest/gtest.h>

#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/get_client.h"
#include "tests/support/manual_clock.h"
#include "tests/support/test_service.h"

namespace quilmora::service {
namespace {

using testing_support::at;
using testing_support::ManualClock;

TEST(HttpDate, ReadsTheFormAServerWritesAndNothingElse) {
    EXPECT_EQ(parse_http_date("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    EXPECT_EQ(parse_http_date("Tue, 15 Dec 2026 12:00:00 GMT"), 1797336000);
    EXPECT_EQ(parse_http_date("Thu, 01 Jan 1970 00:00:00 GMT"), 0);
    // The right layout is not enough: 31 Feb and hour 24 must be refused, not rolled over to 3
    // March or to the next day.
    for (const char* other : {"", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994",
                              "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 31 Feb 1994 08:49:37 GMT",
                              "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Xyz 1994 08:49:37 GMT",
                              "Sun, 6 Nov 1994 08:49:37 GMT"}) {
        EXPECT_FALSE(parse_http_date(other)) << other;
    }
    // What the tests' service writes reads back.
    EXPECT_EQ(parse_http_date(testing_support::http_date(1797336000)), 1797336000);
}

TEST(HttpDate, ADifferenceIsToldInDaysHoursAndMinutes) {
    EXPECT_EQ(describe_difference(86400), "1 dia 0 h 00 min");
    // The sign is dropped: -176700 seconds gives the same text as 176700, so the wording alone
    // does not tell which clock is ahead.
    EXPECT_EQ(describe_difference(-2 * 86400 - 3600 - 5 * 60), "2 dias 1 h 05 min");
    EXPECT_EQ(describe_difference(20 * 60 + 59), "20 min");
    EXPECT_EQ(describe_difference(3 * 3600), "3 h 00 min");
}

TEST(ServiceClock, TheLatestAnswerTellsHowFarApartTheClocksAre) {
    ManualClock clock(at(2026, 12, 15, 9, 0, 0), -3 * 3600);  // 12:00 UTC
    ServiceClock relogio(clock);
    EXPECT_FALSE(relogio.computer_ahead());
    EXPECT_FALSE(relogio.disagrees());
    relogio.observe("Mon, 14 Dec 2026 12:00:00 GMT");  // this computer a day fast
    EXPECT_EQ(relogio.computer_ahead(), 86400);
    EXPECT_TRUE(relogio.disagrees());
    relogio.observe("not a date");  // changes nothing
    EXPECT_TRUE(relogio.disagrees());
    relogio.observe("Tue, 15 Dec 2026 12:15:00 GMT");  // a quarter of an hour is tolerated
    EXPECT_EQ(relogio.computer_ahead(), -900);
    EXPECT_FALSE(relogio.disagrees());
    // One second more makes the difference -901, just past the 900 seconds still tolerated.
    relogio.observe("Tue, 15 Dec 2026 12:15:01 GMT");
    EXPECT_TRUE(relogio.disagrees());
}

// Every answer tells the time, an error answer too.
TEST(ServiceClock, LearnsFromTheDateOfTheServicesAnswers) {
    testing_support::TestService test_service;
    ManualClock clock(at(2026, 12, 15, 9, 0, 0), -3 * 3600);
    ServiceClock relogio(clock);
    GetClient client(&relogio);
    testing_support::AnswerRule refused;
    refused.status = 500;
    refused.headers = {{"Date", testing_support::http_date(clock.utc_seconds() - 7200)}};
    test_service.set_rules({refused});
    const std::string list = "api-minoristas/api/v2/minoristas/5/locales/1/solicitudes/movimientos";
    // get() has to pass the Date on before it throws, or computer_ahead() would still be empty
    // below.
    EXPECT_THROW(client.get(test_service.base_url() + list, kResendListLimit), HttpError);
    EXPECT_EQ(relogio.computer_ahead(), 7200);
}

}  // namespace
}  // namespace quilmora::service

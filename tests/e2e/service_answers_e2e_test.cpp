// quilmora-sync run as a process against the Firebird test server and the test
// service, answered in ways no service means to answer: far past the size an
// answer may have, without end, or not at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/encoding.h"
#include "tests/e2e/sync_e2e_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing_support::AnswerRule;
using testing_support::closings_in;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;

// Twice what the answer to a post may be.
const std::string kTwoMegabytes(std::size_t{2} << 20, 'r');

// The status line is there as soon as the answer starts; only the body is
// past its limit. Every row is judged by its status, once, and the closing
// answered at length is accepted.
TEST_F(SyncEndToEnd, AnAnswerPastItsSizeLimitIsJudgedByItsStatusOnce) {
    const struct {
        int status;
        bool endless;  // else a body of 2 MB, its length announced
        int state_after;
    } cases[] = {
        {400, false, 3}, {200, false, 2}, {208, false, 2}, {201, false, 1},
        {400, true, 3},  {200, true, 2},  {500, true, 1},
    };
    std::vector<AnswerRule> rules;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        receipt(static_cast<long long>(i + 1));
        AnswerRule rule = testing_support::movement_answer(std::to_string(i + 1), cases[i].status);
        rule.body = cases[i].endless ? std::string(1000, 'r') : kTwoMegabytes;
        rule.endless = cases[i].endless;
        rules.push_back(rule);
    }
    AnswerRule closing;
    closing.path = "*/cierresDiarios";
    closing.body = kTwoMegabytes;
    rules.push_back(closing);
    service.set_rules(rules);
    // Yesterday's closing is due, with one accepted sale.
    const common::Date yesterday = common::SystemClock().now().date.add_days(-1);
    auto sold = testing_support::receipt_row(100, 1, yesterday);
    sold.sinc_quilmora = 2;
    insert_receipt(db, sold);
    write_settings({{"DataUltFecha", common::short_date(yesterday.add_days(-1))}});

    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    std::vector<std::string> again;  // the rows a passing failure leaves to the next run
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const long long nro = static_cast<long long>(i + 1);
        EXPECT_EQ(testing_support::receipt_state(db, nro), cases[i].state_after) << cases[i].status;
        if (cases[i].state_after == 1) again.push_back(std::to_string(nro));
    }
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")).size(), 1u);
    EXPECT_THAT(testing_support::read_file(folder.path() / "configAPI.ini"),
                HasSubstr("DataUltFecha=" + common::short_date(yesterday)));
    // The answer not taken is in its log file as far as it was read, with a
    // line saying where it was cut.
    EXPECT_THAT(common::cp1252_to_utf8(testing_support::read_file(log_folder() / "Vda4_1.txt")),
                HasSubstr("rrrr\r\n[resposta cortada: os primeiros 64 KB de 1048576 bytes lidos. A resposta do "
                          "serviço passa do limite de 1 MB e não foi lida além dele]"));

    const std::size_t posted_by_the_first_run = numeros_posted().size();
    EXPECT_EQ(posted_by_the_first_run, std::size(cases));
    EXPECT_EQ(run_sync(folder.path()).exit_status, 0);
    const std::vector<std::string> numeros = numeros_posted();
    EXPECT_EQ(std::vector<std::string>(numeros.begin() + static_cast<long>(posted_by_the_first_run), numeros.end()),
              again);
    EXPECT_EQ(closings_in(posts_to("/cierresDiarios")).size(), 1u);
}

// The usual transport failures reach the activity list in Portuguese, with
// libcurl's own words after them for support; the row waits for the next run.
TEST_F(SyncEndToEnd, AFailedRequestIsSaidInPortugueseWithTheLibrarysText) {
    const std::string closed_port =
        "http://127.0.0.1:" + std::to_string(testing_support::free_loopback_port()) + "/";
    AnswerRule dropped;
    dropped.path = "*/movimientos";
    dropped.drop = true;
    const struct {
        const char* name;
        std::string base_url;
        std::vector<AnswerRule> rules;
        std::string entry;  // the message's start; libcurl's text in parentheses follows
    } cases[] = {
        {"no answer", service.base_url(), {dropped},
         "O serviço fechou a conexão sem responder (Empty reply from server)"},
        {"refused connection", closed_port, {},
         "Não foi possível conectar ao serviço (Failed to connect to 127.0.0.1"},
    };
    receipt(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_settings({{"URLBASE", c.base_url}});
        service.set_rules(c.rules);
        const auto run = run_sync(folder.path());
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_THAT(entries(run), Contains(testing::StartsWith("Erro na operação\t" + c.entry)));
        EXPECT_EQ(testing_support::receipt_state(db, 1), 1);
    }
}

}  // namespace
}  // namespace quilmora

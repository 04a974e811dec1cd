// quilmora-sync run as a process against the Firebird test server and the test
// service, answered in ways no service means to answer: far past the size an
// answer may have, without end, or not at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/sync_e2e_fixture.h"
#include "tests/support/loopback_ports.h"

namespace quilmora {
namespace {

using testing::Contains;
using testing_support::AnswerRule;
using testing_support::run_sync;
using testing_support::SyncEndToEnd;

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

// Requests that get no answer fail as TransportError, never as an answer or
// an HttpError, and a silent server does not hold the client past its time-out.

#include <gtest/gtest.h>

#include "synchronizer/service/get_client.h"
#include "synchronizer/service/post_client.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/test_service.h"

namespace service {
namespace {

using namespace std::chrono_literals;

const char* const kMovementPath = "api-minoristas/api/v2/minoristas/5/locales/1/cajas/1/movimientos";
const char* const kResendPath = "api-minoristas/api/v2/minoristas/5/locales/1/solicitudes/movimientos";

// Both clients, with time-outs short enough for a test.
void expect_transport_error(const std::string& base_url) {
    PostSession session;
    PostClient post_client = config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104");
    post_client.set_timeouts({1s, 300ms});
    EXPECT_THROW(post_client.post(base_url + kMovementPath, "{}"), TransportError);

    GetClient get_client;
    get_client.set_timeouts({1s, 300ms});
    EXPECT_THROW(get_client.get(base_url + kResendPath), TransportError);
}

TEST(TransportFailure, RefusedConnection) {
    expect_transport_error("http://127.0.0.1:" + std::to_string(testing_support::free_loopback_port()) + "/");
}

TEST(TransportFailure, ServerThatNeverAnswersEndsAtTheTimeOut) {
    testing_support::TestService service;
    service.set_slow(5s);  // far beyond the client's 300 ms
    expect_transport_error(service.base_url());
    EXPECT_EQ(service.journal().size(), 2u);
}

TEST(TransportFailure, ConnectionDroppedWithoutAnAnswer) {
    testing_support::TestService service;
    service.set_drop(true);
    expect_transport_error(service.base_url());
    const auto journal = service.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].dropped);
}

TEST(TransportFailure, TlsHandshakeWithAPlainHttpServer) {
    testing_support::TestService service;
    expect_transport_error("https://127.0.0.1:" + std::to_string(service.port()) + "/");
}

}  // namespace
}  // namespace service

// Requests that get no answer, or one beyond its limit, fail as
// TransportError, never as an answer or an HttpError, and a silent server does
// not hold the client past its time-out.

#include <gtest/gtest.h>

#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/get_client.h"
#include "synchronizer/service/post_client.h"
#include "tests/support/loopback_ports.h"
#include "tests/support/test_service.h"

namespace quilmora::service {
namespace {

using namespace std::chrono_literals;

const char* const kMovementPath = "api-minoristas/api/v2/minoristas/5/locales/1/cajas/1/movimientos";
const char* const kResendPath = "api-minoristas/api/v2/minoristas/5/locales/1/solicitudes/movimientos";

// Whether `message` is `portuguese` followed by libcurl's own text in parentheses.
::testing::AssertionResult says_in_portuguese(const std::string& message, const std::string& portuguese) {
    const std::string opening = portuguese + " (";
    if (message.rfind(opening, 0) == 0 && message.size() > opening.size() + 1 && message.back() == ')') {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << message << "\" is not \"" << portuguese << " (...)\"";
}

// Both clients, with time-outs short enough for a test, fail as a transport
// failure that says `portuguese` (libcurl's text after it).
void expect_transport_error(const std::string& base_url, const std::string& portuguese) {
    PostSession session;
    PostClient post_client = config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104");
    post_client.set_timeouts({1s, 300ms});
    try {
        post_client.post(base_url + kMovementPath, "{}");
        ADD_FAILURE() << "a post was answered";
    } catch (const TransportError& e) {
        EXPECT_TRUE(says_in_portuguese(e.what(), portuguese));
    }

    GetClient get_client;
    get_client.set_timeouts({1s, 300ms});
    try {
        get_client.get(base_url + kResendPath, kResendListLimit);
        ADD_FAILURE() << "a GET was answered";
    } catch (const TransportError& e) {
        EXPECT_TRUE(says_in_portuguese(e.what(), portuguese));
    }
}

TEST(TransportFailure, RefusedConnection) {
    expect_transport_error("http://127.0.0.1:" + std::to_string(testing_support::free_loopback_port()) + "/",
                           "Não foi possível conectar ao serviço");
}

TEST(TransportFailure, NameThatDoesNotResolve) {
    // ".invalid" is reserved: no name under it ever resolves.
    expect_transport_error("http://servico-quilmora.invalid/", "O nome do servidor do serviço não foi encontrado");
}

TEST(TransportFailure, ServerThatNeverAnswersEndsAtTheTimeOut) {
    testing_support::TestService service;
    service.set_slow(5s);  // far beyond the client's 300 ms
    expect_transport_error(service.base_url(), "O serviço não respondeu no tempo limite");
    EXPECT_EQ(service.journal().size(), 2u);
}

TEST(TransportFailure, ConnectionDroppedWithoutAnAnswer) {
    testing_support::TestService service;
    service.set_drop(true);
    expect_transport_error(service.base_url(), "O serviço fechou a conexão sem responder");
    const auto journal = service.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].dropped);
}

TEST(TransportFailure, TlsHandshakeWithAPlainHttpServer) {
    testing_support::TestService service;
    expect_transport_error("https://127.0.0.1:" + std::to_string(service.port()) + "/",
                           "Falha na conexão segura (TLS) com o serviço");
}

// A movement the test service takes, so that its rules answer it.
const char* const kMovement =
    R"({"fecha":"2020-11-03T10:00:00.000-0300","numero":"1","detalles":[],"descuentoTotal":0,"recargoTotal":0,)"
    R"("codigoMoneda":"986","cotizacion":1,"total":0,"documentoCliente":null,"cancelacion":false,"pagos":[]})";

// An answer beyond its limit is not read: the request fails as a transport
// failure naming the limit, whether the answer announces its length or
// streams without end, and whether the body or the headers pass it.
TEST(TransportFailure, AnswerBeyondItsLimit) {
    testing_support::TestService service;
    testing_support::AnswerRule endless;
    endless.endless = true;
    testing_support::AnswerRule long_body;
    long_body.body = std::string(kPostAnswerLimit + 1, 'x');
    testing_support::AnswerRule many_headers;
    for (int i = 0; i < 80; ++i) {
        many_headers.headers.emplace_back("X-Extra-" + std::to_string(i), std::string(1000, 'h'));
    }
    const struct {
        const char* name;
        testing_support::AnswerRule rule;
        const char* message;
    } cases[] = {
        {"endless body", endless, "A resposta do serviço passa do limite de 1 MB e não foi lida"},
        {"announced length", long_body, "A resposta do serviço passa do limite de 1 MB e não foi lida"},
        {"headers", many_headers, "Os cabeçalhos da resposta do serviço passam do limite de 64 KB e não foram lidos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.set_rules({c.rule});
        PostSession session;
        PostClient post_client = config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104");
        try {
            post_client.post(service.base_url() + kMovementPath, kMovement);
            ADD_FAILURE() << "answer read";
        } catch (const TransportError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        GetClient get_client;
        try {
            get_client.get(service.base_url() + kResendPath, kResendListLimit);
            ADD_FAILURE() << "answer read";
        } catch (const TransportError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // An answer of exactly the limit is read whole.
    service.set_rules({});
    service.set_resend_answer(testing_support::ResendList::Sales, std::string(kResendListLimit, ' '));
    EXPECT_EQ(GetClient().get(service.base_url() + kResendPath, kResendListLimit).body.size(), kResendListLimit);
}

TEST(AnswerExcerpt, KeepsTheFirst64KbWholeCharactersAndSaysItWasCut) {
    EXPECT_EQ(answer_excerpt("curta"), "curta");
    const std::string exact(kAnswerExcerptLimit, 'a');
    EXPECT_EQ(answer_excerpt(exact), exact);
    // "ç" is two bytes, the second one just past the limit.
    const std::string crossing = std::string(kAnswerExcerptLimit - 1, 'a') + "ç" + std::string(100, 'b');
    EXPECT_EQ(answer_excerpt(crossing), std::string(kAnswerExcerptLimit - 1, 'a') +
                                            "\r\n[resposta cortada: os primeiros 64 KB de " +
                                            std::to_string(crossing.size()) + " bytes]");
}

}  // namespace
}  // namespace quilmora::service

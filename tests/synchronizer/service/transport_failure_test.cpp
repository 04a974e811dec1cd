// Requests that get no answer fail as TransportError, never as an answer or
// an HttpError, and a silent server does not hold the client past its
// time-out; an answer beyond its limit is judged by its status.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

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

// Both clients fail as a transport failure that says `portuguese` (libcurl's
// text after it). `timeouts`, when given, replace the clients' own: only a
// server that never answers waits for them, and a test does not wait a minute.
void expect_transport_error(const std::string& base_url, const std::string& portuguese,
                            std::optional<Timeouts> timeouts = std::nullopt) {
    PostSession session;
    PostClient post_client = config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104");
    if (timeouts) post_client.set_timeouts(*timeouts);
    try {
        post_client.post(base_url + kMovementPath, "{}");
        ADD_FAILURE() << "a post was answered";
    } catch (const TransportError& e) {
        EXPECT_TRUE(says_in_portuguese(e.what(), portuguese));
    }

    GetClient get_client;
    if (timeouts) get_client.set_timeouts(*timeouts);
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
    expect_transport_error(service.base_url(), "O serviço não respondeu no tempo limite", Timeouts{1s, 300ms});
    // Both requests reached the service: it journals each once it has read
    // it, on a thread of its own, which on a busy machine may be after the
    // client has given up on the answer, but before that answer is due.
    const auto due = std::chrono::steady_clock::now() + 5s;
    while (service.journal().size() < 2 && std::chrono::steady_clock::now() < due) {
        std::this_thread::sleep_for(20ms);
    }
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

// An answer past its limit is read no further, whether it announces its
// length or streams without end, and whether the body or the header lines
// pass it. Its status line came first and decides: a post gets its answer
// (or HttpError) with what came within the limit and the limit named; a GET,
// whose list is used whole, fails as a transport failure naming the limit
// unless its status already refuses.
TEST(TransportFailure, AnswerBeyondItsLimitIsJudgedByItsStatus) {
    testing_support::TestService service;
    const std::string body_beyond = "A resposta do serviço passa do limite de 1 MB e não foi lida além dele";
    const std::string headers_beyond =
        "Os cabeçalhos da resposta do serviço passam do limite de 64 KB e não foram lidos além dele";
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
        std::size_t body_kept;  // by a post answered 200
        const std::string& message;
    } cases[] = {
        {"endless body", endless, kPostAnswerLimit, body_beyond},
        {"announced length", long_body, kPostAnswerLimit, body_beyond},
        {"headers", many_headers, 0, headers_beyond},
    };
    for (const auto& c : cases) {
        for (const int status : {200, 400}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(status));
            testing_support::AnswerRule rule = c.rule;
            rule.status = status;
            service.set_rules({rule});
            PostSession session;
            PostClient post_client = config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104");
            GetClient get_client;
            if (status == 200) {
                const HttpAnswer answer = post_client.post(service.base_url() + kMovementPath, kMovement);
                EXPECT_EQ(answer.status_code, 200);
                EXPECT_EQ(answer.body.size(), c.body_kept);
                EXPECT_EQ(answer.cut_short, c.message);
                try {
                    get_client.get(service.base_url() + kResendPath, kResendListLimit);
                    ADD_FAILURE() << "a list cut short was read";
                } catch (const TransportError& e) {
                    EXPECT_EQ(e.what(), c.message);
                }
            } else {
                try {
                    post_client.post(service.base_url() + kMovementPath, kMovement);
                    ADD_FAILURE() << "a 400 was taken";
                } catch (const HttpError& e) {
                    EXPECT_EQ(e.status_code(), 400);
                }
                try {
                    get_client.get(service.base_url() + kResendPath, kResendListLimit);
                    ADD_FAILURE() << "a 400 was taken";
                } catch (const HttpError& e) {
                    EXPECT_EQ(e.status_code(), 400);
                }
            }
        }
    }
    // An answer of exactly the limit is read whole.
    service.set_rules({});
    service.set_resend_answer(testing_support::ResendList::Sales, std::string(kResendListLimit, ' '));
    EXPECT_EQ(GetClient().get(service.base_url() + kResendPath, kResendListLimit).body.size(), kResendListLimit);
}

TEST(AnswerExcerpt, KeepsTheFirst64KbWholeCharactersAndSaysItWasCut) {
    const std::string exact(kAnswerExcerptLimit, 'a');
    // "ç" is two bytes, the second one just past the limit.
    const std::string crossing = std::string(kAnswerExcerptLimit - 1, 'a') + "ç" + std::string(100, 'b');
    const std::string crossing_kept = std::string(kAnswerExcerptLimit - 1, 'a');
    const std::string crossing_size = std::to_string(crossing.size());
    const struct {
        std::string body;
        std::string cut_short;  // why the body itself ends early
        std::string excerpt;
    } cases[] = {
        {"curta", "", "curta"},
        {exact, "", exact},
        {crossing, "", crossing_kept + "\r\n[resposta cortada: os primeiros 64 KB de " + crossing_size + " bytes]"},
        {"curta", "Limite passado", "curta\r\n[resposta cortada: 5 bytes lidos. Limite passado]"},
        {crossing, "Limite passado",
         crossing_kept + "\r\n[resposta cortada: os primeiros 64 KB de " + crossing_size +
             " bytes lidos. Limite passado]"},
    };
    for (const auto& c : cases) EXPECT_EQ(answer_excerpt(c.body, c.cut_short), c.excerpt) << c.cut_short;
}

}  // namespace
}  // namespace quilmora::service

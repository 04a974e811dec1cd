/*
 * Checks the POST side of the service: the exact request that leaves, how the answer's bytes
 * become text, and which statuses count as errors. Each post goes through config_ftp_json again
 * with the user, password and two versions, on a session shared by the posts of one test. The test
 * service answers by its rules and records the requests in a journal, which the tests compare with
 * what they meant to send.
 */
#include "synchronizer/service/post_client.h"

#include <gtest/gtest.h>

#include "synchronizer/service/authorization.h"
#include "tests/support/test_service.h"

namespace quilmora::service {
namespace {

using testing_support::AnswerRule;

const char* const kClosingPath = "api-minoristas/api/v2/minoristas/5/locales/1/cajas/2/cierresDiarios";

// A daily closing document with a note holding a letter that UTF-8 writes as
// two bytes, and `padding` more letters.
std::string closing_document(std::size_t padding = 10) {
    return "{\r\n\"montoVentaLiquida\":1520.40,\r\n\"cantidadMovimientos\":37,\r\n\"montoCancelaciones\":12.90,\r\n"
           "\"cantidadCancelaciones\":2,\r\n\"fechaVentas\":\"2020-11-03\",\r\n\"nota\":\"Promoção " +
           std::string(padding, 'x') + "\"\r\n}\r\n";
}

AnswerRule answer(int status, std::optional<std::string> body = std::nullopt) {
    AnswerRule rule;
    rule.status = status;
    rule.body = std::move(body);
    return rule;
}

class PostClientTest : public ::testing::Test {
protected:
    HttpAnswer post(const std::string& usuario = "José", const std::string& body = closing_document()) {
        return config_ftp_json(session_, usuario, "senha", "2020.1104", "2020.1104")
            .post(service_.base_url() + kClosingPath, body);
    }

    testing_support::TestService service_;
    PostSession session_;
};

TEST_F(PostClientTest, CarriesEachHeaderOnceAndTheBodyAsSent) {
    // Over 1 MiB, a body to which libcurl would add "Expect: 100-continue".
    const std::string body = closing_document(1100000);
    const HttpAnswer answer = post("José", body);
    EXPECT_EQ(answer.status_code, 200);
    EXPECT_EQ(answer.status_line, "HTTP/1.1 200 OK");

    const auto journal = service_.journal();
    ASSERT_EQ(journal.size(), 1u);
    const auto& request = journal[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, std::string("/") + kClosingPath);
    EXPECT_EQ(request.body, body);
    using Values = std::vector<std::string>;
    // The credentials are encoded from Windows-1252 bytes while the body stays UTF-8, so José in
    // the header and Promoção in the body follow different encodings.
    EXPECT_EQ(request.header_values("Authorization"), Values{Autentica("José", "senha")});
    EXPECT_EQ(request.header_values("pdv-version"), Values{"2020.1104"});
    EXPECT_EQ(request.header_values("backEnd-version"), Values{"2020.1104"});
    EXPECT_EQ(request.header_values("Content-Type"), Values{"application/json; charset=UTF-8"});
    EXPECT_EQ(request.header_values("Accept"), Values{"application/json"});
    // The length is in bytes: ç and ã in the note count two each, so a count of letters would come
    // out two short and cut off the end of the body.
    EXPECT_EQ(request.header_values("Content-Length"), Values{std::to_string(body.size())});
    EXPECT_TRUE(request.header_values("Expect").empty());
}

TEST_F(PostClientTest, NothingCarriesOverFromOnePostToTheNext) {
    post("primeiro");
    post("segundo");
    const auto journal = service_.journal();
    ASSERT_EQ(journal.size(), 2u);
    // A list of exactly one value proves two things: the second user's credentials were sent, and
    // the first user's were not left beside them on the shared session_.
    EXPECT_EQ(journal[1].header_values("Authorization"), std::vector<std::string>{Autentica("segundo", "senha")});
}

TEST_F(PostClientTest, AnswerBodyIsReadAsWindows1252) {
    service_.set_rules({answer(208, "café")});
    // From here on the local answer hides the helper of the same name, so the rules have to be set
    // before it.
    const HttpAnswer answer = post();
    EXPECT_EQ(answer.status_code, 208);
    EXPECT_EQ(answer.status_line, "HTTP/1.1 208 Already Reported");
    // C3 is Ã and A9 is © in Windows-1252, so four letters come back as five.
    EXPECT_EQ(answer.body, "cafÃ©");  // the two UTF-8 bytes of é, each read as one letter
}

TEST_F(PostClientTest, AnyStatusFrom200To299IsAnAnswer) {
    service_.set_rules({answer(201)});
    EXPECT_EQ(post().status_code, 201);
}

TEST_F(PostClientTest, StatusesOutside200To299AreErrorAnswersWithTheirStatusLine) {
    struct Case {
        int status;
        const char* status_line;
    };
    const Case cases[] = {
        {302, "HTTP/1.1 302 Found"},
        {400, "HTTP/1.1 400 Bad Request"},
        {401, "HTTP/1.1 401 Unauthorized"},
        {408, "HTTP/1.1 408 Request Timeout"},
        {500, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : cases) {
        AnswerRule rule = answer(c.status);
        rule.headers = {{"Location", service_.base_url() + "outro"}};
        service_.set_rules({rule});
        try {
            post();
            ADD_FAILURE() << c.status << " was taken as an answer";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.status_code(), c.status);
            EXPECT_EQ(e.status_line(), c.status_line);
            EXPECT_STREQ(e.what(), c.status_line);
        }
    }
    // One request per post: the Location of the 302 was not followed.
    EXPECT_EQ(service_.journal().size(), std::size(cases));
}

}  // namespace
}  // namespace quilmora::service

/*
 * Drives GetClient against a test service and checks both sides of the exchange: what the client
 * returned or threw, and what the service wrote in its journal. A test sets the service's answer
 * or rules first, then calls get(). One client serves a whole test, so its cookie and
 * authorization carry from request to request, while gtest builds a new fixture for each test.
 */
#include "synchronizer/service/get_client.h"

#include <gtest/gtest.h>

#include "synchronizer/service/answer_limits.h"
#include "tests/support/test_service.h"

namespace quilmora::service {
namespace {

using testing_support::AnswerRule;
using Values = std::vector<std::string>;

const char* const kPromotionsPath = "pmkt-rest-api/minoristas/5/locales/1/promocionesConLimitePorTicket";

// An answer rule for the `call`-th request only.
AnswerRule on_call(long long call, int status, testing_support::HeaderList headers = {}) {
    // Call numbers start at 1. A request that no rule covers gets the service's usual answer, as
    // the 200 of the third call in ErrorAnswerAndRedirectAreErrors shows.
    AnswerRule rule;
    rule.calls = {call};
    rule.status = status;
    rule.headers = std::move(headers);
    return rule;
}

class GetClientTest : public ::testing::Test {
protected:
    std::string url() const { return service_.base_url() + kPromotionsPath; }
    HttpAnswer get() { return client_.get(url(), kPromotionAnswerLimit); }

    testing_support::TestService service_;
    GetClient client_;
};

TEST_F(GetClientTest, EachRequestCarriesOneAuthorizationTheLatestAndNoVersionHeaders) {
    service_.set_promotion_answer(R"({"cantidad":0,"promociones":[]})");
    client_.set_authorization("Basic primeiro");
    EXPECT_EQ(get().body, R"({"cantidad":0,"promociones":[]})");
    client_.set_authorization("Basic segundo");
    get();

    const auto journal = service_.journal();
    ASSERT_EQ(journal.size(), 2u);
    // Comparing the whole list of values also catches a header sent twice, which would happen on
    // the second request if set_authorization added to the old value instead of replacing it.
    EXPECT_EQ(journal[0].header_values("Authorization"), Values{"Basic primeiro"});
    EXPECT_EQ(journal[1].header_values("Authorization"), Values{"Basic segundo"});
    for (const auto& request : journal) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header_values("Accept"),
                  Values{"text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"});
        EXPECT_TRUE(request.header_values("pdv-version").empty());
        EXPECT_TRUE(request.header_values("backEnd-version").empty());
    }
}

TEST_F(GetClientTest, CookieSetByOneAnswerComesBackOnTheNextRequest) {
    service_.set_rules({on_call(1, 200, {{"Set-Cookie", "sessao=abc123; Path=/"}})});
    get();
    get();
    const auto journal = service_.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].header_values("Cookie").empty());
    EXPECT_EQ(journal[1].header_values("Cookie"), Values{"sessao=abc123"});
}

TEST_F(GetClientTest, ErrorAnswerAndRedirectAreErrors) {
    // The redirect points back at the same URL, and no rule covers call 3. A client that followed
    // it would get a 200 there and not throw, so the second EXPECT_THROW would fail.
    service_.set_rules({on_call(1, 500), on_call(2, 302, {{"Location", url()}})});
    EXPECT_THROW(get(), HttpError);
    EXPECT_THROW(get(), HttpError);
    EXPECT_EQ(get().status_code, 200);
    EXPECT_EQ(service_.journal().size(), 3u);
}

TEST_F(GetClientTest, BodyIsDecodedByTheCharsetItsContentTypeNames) {
    // A hex escape takes in every hex digit that follows it, so a letter from a to f right after
    // one would need the string split there.
    const std::string utf8 = "{\"titulo\":\"Promo\xC3\xA7\xC3\xA3o \xE2\x82\xAC\"}";  // "Promoção €" as UTF-8
    const std::string cp1252 = "{\"titulo\":\"Promo\xE7\xE3o \x80\"}";               // the same in Windows-1252
    const struct {
        const char* content_type;  // null: the service's usual "application/json"
        std::string bytes;
        std::string text;
    } cases[] = {
        {nullptr, utf8, utf8},
        {nullptr, "\xEF\xBB\xBF" + utf8, utf8},
        {"application/json; charset=UTF-8", utf8, utf8},
        {"application/json;charset=\"windows-1252\"", cp1252, utf8},
        {"text/plain; Charset=ISO-8859-1", "{\"titulo\":\"Promo\xE7\xE3o\"}",
         "{\"titulo\":\"Promo\xC3\xA7\xC3\xA3o\"}"},
        // An invalid byte of a UTF-8 answer is replaced, not passed on.
        {nullptr, "x\xE7y", "x\xEF\xBF\xBDy"},
    };
    for (const auto& c : cases) {
        service_.set_promotion_answer(c.bytes);
        AnswerRule rule;
        if (c.content_type) rule.headers = {{"Content-Type", c.content_type}};
        service_.set_rules({rule});
        EXPECT_EQ(get().body, c.text) << (c.content_type ? c.content_type : "no charset");
    }

    // The rule names call 1 although the loop has already sent six requests, so it relies on
    // set_rules starting the count again.
    service_.set_rules({on_call(1, 200, {{"Content-Type", "application/json; charset=koi8-r"}})});
    try {
        get();
        ADD_FAILURE() << "an unknown charset was decoded";
    } catch (const ServiceError& e) {
        EXPECT_STREQ(e.what(), "Resposta em codificação não suportada: koi8-r");
    }
}

}  // namespace
}  // namespace quilmora::service

// The behaviour of quilmora-testservice that the other suites rely on, seen
// through the synchronizer's own clients over loopback.

#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/get_client.h"
#include "synchronizer/service/post_client.h"
#include "tests/support/test_service.h"

namespace quilmora {
namespace {

using nlohmann::json;
using service::HttpError;
using testing_support::AnswerRule;
using testing_support::ResendList;

// The paths have no leading slash because they are put directly behind the service's base URL.
// This one must stay above the two that are built from it, as these strings are initialised in the
// order they stand.
const std::string kStore = "api-minoristas/api/v2/minoristas/5/locales/1/";
const std::string kMovements = kStore + "cajas/1/movimientos";
const std::string kClosings = kStore + "cajas/1/cierresDiarios";
const std::string kPromotions = "pmkt-rest-api/minoristas/5/locales/1/promocionesConLimitePorTicket";

// The null members are there on purpose: the service accepts a member that is null and refuses
// only one that is absent.
json payment() {
    return {{"codigoTipoPago", 9},         {"codigoMoneda", "986"},        {"importe", 45.60},
            {"cotizacion", 1.00},          {"documentoCliente", nullptr}, {"bin", nullptr},
            {"ultimosDigitosTarjeta", nullptr}, {"numeroAutorizacion", nullptr}, {"codigoTarjeta", nullptr}};
}

json item() {
    return {{"codigoArticulo", "12"}, {"codigoBarras", "789"}, {"descripcionArticulo", "Café"}, {"cantidad", 2},
            {"importeUnitario", 22.80}, {"importe", 45.60}, {"descuento", 0.00}, {"recargo", 0.00}};
}

// Builds a movement the service accepts. It has two items so that a test can damage the second one
// alone. Each item comes to 45.60 and so does the total, which is still accepted: the service
// looks at the members, not at the sums.
json movement(const std::string& numero = "2935") {
    return {{"fecha", "2023-03-10T09:05:07.000-0300"}, {"numero", numero}, {"detalles", {item(), item()}},
            {"descuentoTotal", 0.00}, {"recargoTotal", 0.00}, {"codigoMoneda", "986"}, {"cotizacion", 1.00},
            {"total", 45.60}, {"documentoCliente", nullptr}, {"cancelacion", false}, {"pagos", {payment()}}};
}

json closing() {
    return {{"montoVentaLiquida", 1520.40}, {"cantidadMovimientos", 37}, {"montoCancelaciones", 12.90},
            {"cantidadCancelaciones", 2}, {"fechaVentas", "2020-11-03"}};
}

// A rule made here has no number and no call list, so it applies to whichever call fits its path;
// tests narrow it afterwards.
AnswerRule rule(const std::string& path, int status) {
    AnswerRule r;
    r.path = path;
    r.status = status;
    return r;
}

class TestServiceTest : public ::testing::Test {
protected:
    // The status the service answers to a POST of `body` on `path`.
    int post_status(const std::string& path, const std::string& body) {
        // The client reports a refusal by throwing HttpError, and this turns it back into a plain
        // status to compare. A broken connection throws TransportError, which is not caught here
        // and reaches the test.
        try {
            service::PostSession session;
            return service::config_ftp_json(session, "usuario", "senha", "2020.1104", "2020.1104")
                .post(service_.base_url() + path, body)
                .status_code;
        } catch (const HttpError& e) {
            return e.status_code();
        }
    }

    // A new service for each test means that the journal and the call counts start empty.
    testing_support::TestService service_;
};

TEST_F(TestServiceTest, RefusesDocumentsWithoutTheMembersTheServiceReads) {
    json no_pagos = movement();
    no_pagos.erase("pagos");
    json item_without_amount = movement();
    // Only the second item loses its amount, so the reason has to name the index:
    // detalles[1].importe.
    item_without_amount["detalles"][1].erase("importe");
    json pagos_not_list = movement();
    pagos_not_list["pagos"] = payment();
    json closing_without_date = closing();
    closing_without_date.erase("fechaVentas");
    struct Case {
        std::string path;
        std::string body;
        std::string reason;  // empty: accepted
    };
    // The order counts: the journal is compared with this table entry by entry after the posts.
    const Case cases[] = {
        {kMovements, movement().dump(), ""},
        {kClosings, closing().dump(), ""},
        {kMovements, "{\"numero\":\"1\",", "body is not JSON"},
        {kMovements, "[]", "body is not a JSON object"},
        {kMovements, no_pagos.dump(), "missing member pagos"},
        {kMovements, item_without_amount.dump(), "missing member detalles[1].importe"},
        {kMovements, pagos_not_list.dump(), "pagos is not an array"},
        {kClosings, closing_without_date.dump(), "missing member fechaVentas"},
        {kClosings, movement().dump(), "missing member montoVentaLiquida"},
    };
    for (const auto& c : cases) EXPECT_EQ(post_status(c.path, c.body), c.reason.empty() ? 200 : 400) << c.body;

    const auto journal = service_.journal();
    // This has to stop the test on a mismatch, because the loop uses the journal's index on the
    // table as well.
    ASSERT_EQ(journal.size(), std::size(cases));
    for (std::size_t i = 0; i < journal.size(); ++i) {
        // The journal numbers its requests from 1, so index 0 carries 1.
        EXPECT_EQ(journal[i].seq, static_cast<long long>(i + 1));
        EXPECT_EQ(journal[i].reason, cases[i].reason);
        EXPECT_EQ(journal[i].body, cases[i].body);
    }
}

TEST_F(TestServiceTest, RulesChooseTheAnswerByPathNumeroAndCallCount) {
    AnswerRule by_numero = rule("*", 400);
    by_numero.numero = "-2935";
    AnswerRule second_movement = rule("*/movimientos", 408);
    second_movement.calls = {2};
    // Traced through the calls below: the first movement fits no rule and gets 200, the second
    // gets 408 by its count, and the third gets 400 by its number.
    service_.set_rules({rule("*/cierresDiarios", 500), by_numero, second_movement});

    EXPECT_EQ(post_status(kMovements, movement("1").dump()), 200);
    EXPECT_EQ(post_status(kMovements, movement("2").dump()), 408);
    EXPECT_EQ(post_status(kMovements, movement("-2935").dump()), 400);  // also the 3rd movement call
    // The number must match as a whole: "2935" is contained in "-2935" but is not caught by that
    // rule.
    EXPECT_EQ(post_status(kMovements, movement("2935").dump()), 200);
    EXPECT_EQ(post_status(kClosings, closing().dump()), 500);
    EXPECT_EQ(service_.journal().back().status, 500);
}

TEST_F(TestServiceTest, ARuleCanDropOneCallAsAServiceGoingDownDoes) {
    AnswerRule second_call = rule("*/movimientos", 200);
    second_call.calls = {2};
    second_call.drop = true;
    service_.set_rules({second_call});
    EXPECT_EQ(post_status(kMovements, movement("1").dump()), 200);
    // A dropped call brings no status at all, so the client sees a transport error and not an
    // HttpError.
    EXPECT_THROW(post_status(kMovements, movement("2").dump()), service::TransportError);
    EXPECT_EQ(post_status(kMovements, movement("3").dump()), 200);
    const auto journal = service_.journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[1].dropped);
    // The journal keeps the dropped request, with status 0 and not the 200 its rule carries.
    EXPECT_EQ(journal[1].status, 0);
}

TEST_F(TestServiceTest, ChangedRulesTakeEffectAtOnceWithFreshCounts) {
    AnswerRule first_call = rule("*", 500);
    first_call.calls = {1};
    service_.set_rules({first_call});
    EXPECT_EQ(post_status(kMovements, movement().dump()), 500);
    EXPECT_EQ(post_status(kMovements, movement().dump()), 200);

    first_call.status = 503;
    service_.set_rules({first_call});
    // This is the third post of the test, yet the rule for call 1 applies, because setting the
    // rules starts the counts again. With the old counts the answer would be 200.
    EXPECT_EQ(post_status(kMovements, movement().dump()), 503);

    testing_support::write_file(service_.data_folder() / "rules.json", "[{\"status\": }");
    // The rule in force before was for 503 on its first call, so a 500 can only come from the
    // unreadable file. The journal's reason names that file.
    EXPECT_EQ(post_status(kMovements, movement().dump()), 500);
    EXPECT_NE(service_.journal().back().reason.find("rules.json"), std::string::npos);
}

TEST_F(TestServiceTest, ServesTheResendListsAndThePromotionAnswerFromFiles) {
    service::GetClient client;
    const auto body_of = [&](const std::string& path) {
        return client.get(service_.base_url() + path, service::kPromotionAnswerLimit).body;
    };
    // With nothing set up, the list is an empty array inside braces. That is not valid JSON, so
    // these answers are compared as text and not parsed.
    EXPECT_EQ(body_of(kStore + "solicitudes/movimientos"), "{[]}");
    EXPECT_EQ(body_of(kStore + "solicitudes/cierresDiarios"), "{[]}");

    // The pairs are given as date and till, while the answer writes codigoCaja before fecha.
    service_.set_resend_requests(ResendList::Sales, {{"2020-11-03", "2"}, {"2020-11-04", "1"}});
    // A text set as the answer is served exactly as it is, even when it has no list form.
    service_.set_resend_answer(ResendList::Closings, "sem chaves");
    service_.set_promotion_answer(R"({"cantidad":1,"promociones":[{"id":"7"}]})");
    EXPECT_EQ(body_of(kStore + "solicitudes/movimientos"),
              R"({[{"codigoCaja":"2","fecha":"2020-11-03"},{"codigoCaja":"1","fecha":"2020-11-04"}]})");
    EXPECT_EQ(body_of(kStore + "solicitudes/cierresDiarios"), "sem chaves");
    EXPECT_EQ(body_of(kPromotions), R"({"cantidad":1,"promociones":[{"id":"7"}]})");
}

TEST_F(TestServiceTest, UnknownPathOrMethodIsNotFound) {
    service::GetClient client;
    try {
        // The client throws on a 404, so reaching the next line means that the request was
        // answered.
        client.get(service_.base_url() + kMovements, service::kPostAnswerLimit);
        ADD_FAILURE() << "a GET of the movements path was answered";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.status_code(), 404);
    }
    // The path is known, but only for GET: a wrong method is answered with 404 just like an
    // unknown path.
    EXPECT_EQ(post_status(kPromotions, closing().dump()), 404);
    EXPECT_EQ(post_status(kStore + "cajas/1/outro", closing().dump()), 404);
}

TEST_F(TestServiceTest, StopsCleanlyOnSigtermDroppingAnAnswerStillWaiting) {
    service_.set_slow(std::chrono::minutes(1));
    bool transport_error = false;
    // The request blocks until it is answered, so it needs its own thread while the test stops the
    // service. Other exceptions are swallowed, because one leaving the thread would end the whole
    // test program; the flag then stays false and the test fails.
    std::thread waiting_client([&] {
        try {
            service::GetClient().get(service_.base_url() + kPromotions, service::kPromotionAnswerLimit);
        } catch (const service::TransportError&) {
            transport_error = true;
        } catch (const std::exception&) {
        }
    });
    while (service_.journal().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop above waits until the request is in the journal, so the stop meets an answer that
    // is still held back for its minute. The 0 is the service's exit status.
    EXPECT_EQ(service_.stop(), 0);
    waiting_client.join();
    // The flag is a plain bool; reading it is only allowed after the join, which makes the
    // thread's write visible here.
    EXPECT_TRUE(transport_error);
}

}  // namespace
}  // namespace quilmora

/*
 * Checks how payment texts become the payments of a document. Each line of a text is a form name,
 * "^" and an amount; the name decides the type code, and the change is taken off one amount. The
 * tests call gera_json_Forma_pgto on a Document directly, and at the end go through
 * gera_json_venda for receipts that have no payment text.
 */
#include "synchronizer/sales/payments.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/payment_type.h"
#include "synchronizer/sales/sale_document.h"

namespace quilmora::sales {
namespace {

// The order of the tests matters: "Credito 13" gives 10 although it also holds 13. A match
// anywhere in the name counts, so "VALE 110" gives 10 as well, and a name without a match gets 9.
TEST(CodigoTipoPago, FirstMatchingWordDecides) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Cartao Credito", 10}, {"crédito", 10},  {"CRÉDITO", 9},  // É is not folded to é
        {"VALE 110", 10},       {"Debito", 13},   {"DÉBITO", 9},
        {"Débito", 13},         {"cartao 13", 13}, {"cheque pre", 11},
        {"Vale 11", 11},        {"PIX", 9},       {"Dinheiro", 9},
        {"", 9},                {"Credito 13", 10},
    };
    for (const auto& c : cases) EXPECT_EQ(codigo_tipo_pago(c.name), c.code) << c.name;
}

// The payments as a JSON array: the lines between "pagos":[ and ].
nlohmann::ordered_json payments_of(std::string_view text, double change) {
    // The function adds only the payment objects, so the brackets are supplied here to make an
    // array that parses.
    Document doc;
    doc.add("[");
    gera_json_Forma_pgto(doc, text, change);
    doc.add("]");
    return nlohmann::ordered_json::parse(doc.body());
}

TEST(GeraJsonFormaPgto, EachLineIsOnePaymentWithTheFixedMembers) {
    const auto pagos = payments_of("Dinheiro^12,5\r\nCheque^7.25", 0);
    ASSERT_EQ(pagos.size(), 2u);
    std::vector<std::string> keys;
    for (const auto& member : pagos[0].items()) keys.push_back(member.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"codigoTipoPago", "codigoMoneda", "importe", "cotizacion",
                                              "documentoCliente", "bin", "ultimosDigitosTarjeta",
                                              "numeroAutorizacion", "codigoTarjeta"}));
    EXPECT_EQ(pagos[0]["importe"].get<double>(), 12.5);
    EXPECT_EQ(pagos[1]["codigoTipoPago"], 11);
    EXPECT_EQ(pagos[1]["importe"].get<double>(), 7.25);
}

// An amount must be strictly above the change to be reduced, and only the first such amount is:
// 50.00 and 50.00 with 4.40 give 45.60 and 50.00. A negative change is ignored, so 10 does not
// grow to 11.
TEST(GeraJsonFormaPgto, ChangeIsTakenOnceOffThePaymentAboveIt) {
    const struct {
        const char* text;
        double change;
        std::vector<double> amounts;
    } cases[] = {
        {"Dinheiro^5.00", 5.00, {5.00}},                  // equal to the change: left whole
        {"Dinheiro^3.00\r\nDinheiro^4.00", 5.00, {3.00, 4.00}},  // none exceeds it
        {"Dinheiro^50.00\r\nDinheiro^50.00", 4.40, {45.60, 50.00}},
        {"Dinheiro^10", -1, {10}},
    };
    for (const auto& c : cases) {
        const auto pagos = payments_of(c.text, c.change);
        ASSERT_EQ(pagos.size(), c.amounts.size()) << c.text;
        for (std::size_t i = 0; i < c.amounts.size(); ++i) {
            EXPECT_DOUBLE_EQ(pagos[i]["importe"].get<double>(), c.amounts[i]) << c.text;
        }
    }
}

TEST(GeraJsonFormaPgto, EmptyTextGivesAnEmptyList) {
    Document doc;
    doc.add("\"pagos\":[");
    gera_json_Forma_pgto(doc, "", 4.4);
    doc.add("]");
    EXPECT_EQ(doc.text(), "\"pagos\":[\r\n]\r\n");
}

// One bad line rejects the whole text. In "Dinheiro^1\r\n\r\nPix^2" the first line is good, but
// the empty second one throws, and the document must still hold just the line added before the
// call.
TEST(GeraJsonFormaPgto, AnUnreadableLineLeavesTheDocumentAsItWas) {
    for (const char* text : {"Dinheiro^abc", "Dinheiro", "Dinheiro^1\r\n\r\nPix^2", "Dinheiro^1.234,56",
                             "Dinheiro^ 5", "\r\n"}) {
        Document doc;
        doc.add("\"pagos\":[");
        EXPECT_THROW(gera_json_Forma_pgto(doc, text, 0), DocumentError) << text;
        EXPECT_EQ(doc.lines().size(), 1u) << text;
    }
}

// The name comes from the ERP as it stands: a "^" or a line break in it must
// neither split it into a second payment (with an amount taken from the name)
// nor make the receipt impossible to post.
TEST(SaleDocument, WithoutPaymentTextAnyFormNameGivesOnePaymentOfTheWholeTotal) {
    const struct {
        const char* name;
        int code;
    } cases[] = {
        {"Cartao^Credito", 10}, {"Dinheiro^50.00\r\nDebito", 13}, {"Cheque\r\n", 11}, {"^", 9}, {"\r\n^1", 9},
    };
    // The whole name is searched for the type, so "Dinheiro^50.00\r\nDebito" gives 13 from its
    // second line. The amount stays 45.60 in each case: neither the 50.00 in that name nor the
    // change of 4.40 affects it.
    for (const auto& c : cases) {
        SaleReceipt r;
        r.NRO_CUPOM = 2935;
        r.SUB_TOT = 45.6;
        r.VLR_TRO = 4.4;
        r.FORMA_PAG = c.name;
        const auto pagos = nlohmann::json::parse(gera_json_venda(r, {}).body())["pagos"];
        ASSERT_EQ(pagos.size(), 1u) << c.name;
        EXPECT_EQ(pagos[0]["codigoTipoPago"], c.code) << c.name;
        EXPECT_EQ(pagos[0]["importe"].get<double>(), 45.6) << c.name;
    }
}

}  // namespace
}  // namespace quilmora::sales

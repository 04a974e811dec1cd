// Whole documents compared byte for byte with the files under
// tests/fixtures/documents (CR LF line ends, UTF-8).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/closing_document.h"
#include "synchronizer/sales/sale_document.h"
#include "tests/support/temp_folder.h"

namespace quilmora::sales {
namespace {

// Holds a document to its fixture and also checks that text() and body() agree and that the result
// parses as JSON, so a wrong fixture cannot pass with broken syntax. The name is appended to the
// folder macro with nothing between them, so the macro must end in a path separator.
void expect_fixture(const Document& doc, const std::string& name) {
    const std::string expected = testing_support::read_file(std::string(QUILMORA_DOCUMENT_FIXTURES) + name);
    EXPECT_EQ(doc.body(), expected) << name;
    EXPECT_EQ(doc.text(), doc.body());
    EXPECT_TRUE(nlohmann::json::accept(doc.body())) << name;
}

// A receipt of 10 March 2023 at 09:05:07 with one item of 45.60 paid in cash
// with 50.00 and 4.40 change.
SaleReceipt one_item_receipt() {
    SaleReceipt r;
    r.NRO_CUPOM = 2935;
    r.NRO_CX = 1;
    r.DATA_CUPOM = {2023, 3, 10};
    r.HORA = {9, 5, 7};
    r.SUB_TOT = 45.6;
    r.VLR_TRO = 4.4;
    r.FORMA_PAG = "Dinheiro";
    // The tendered 50.00 less the change of 4.40 is the subtotal of 45.60, so the three amounts
    // must be altered together.
    r.FORMASPGTO = "Dinheiro^50.00\r\n";
    return r;
}

const std::vector<SaleItem> kRice = {{1234, "7891000100103", "ARROZ TIPO 1 5KG", 2, 22.8, 45.6, 0}};

TEST(SaleDocument, OneItemAndOnePayment) {
    const Document doc = gera_json_venda(one_item_receipt(), kRice);
    // 11 document members, 8 item members and 9 payment members make 28 lines; the other 8 hold
    // the braces and closing brackets.
    EXPECT_EQ(doc.lines().size(), 36u);
    expect_fixture(doc, "sale_one_item.json");
}

TEST(SaleDocument, ItemDiscountGivesTheUnitPriceBeforeItAndAddsToTheTotalDiscount) {
    SaleReceipt r;
    r.NRO_CUPOM = 2936;
    r.DATA_CUPOM = {2022, 12, 31};
    r.HORA = {23, 59, 59};
    r.VLR_DES = 1.5;
    r.VLR_ACR = 0.3;
    // The item amounts 12.60 and 45.60 make 58.20; less the discount of 1.50 and plus the
    // surcharge of 0.30 that is 57.00, the amount the payment text pays, there with a decimal
    // comma.
    r.SUB_TOT = 57;
    r.CPF_CLI = "123.456.789-09";
    r.FORMASPGTO = "Credito^57,00";
    const std::vector<SaleItem> items = {
        {17, "789", "FEIJAO PRETO", 1.5, 8.4, 12.6, 0},
        {18, "7896", "CAFE", 4, 99.99, 45.6, 2.0},  // unit price ignored: 47.60 / 4
    };
    expect_fixture(gera_json_venda(r, items), "sale_two_items_discount.json");
}

// With change of 4.40, the first text pays 50.00, which becomes 45.60, and the debit of 20,00
// stays whole. In the second text 3.00 does not exceed the change, so it is the later 50.00 that
// is reduced.
TEST(SaleDocument, ChangeComesOffTheFirstPaymentThatExceedsIt) {
    SaleReceipt r = one_item_receipt();
    r.FORMASPGTO = "Dinheiro^50.00\r\nDebito^20,00";
    expect_fixture(gera_json_venda(r, kRice), "sale_change_off_first_payment.json");

    r.FORMASPGTO = "Dinheiro^3.00\r\nDinheiro^50.00\r\n";
    expect_fixture(gera_json_venda(r, kRice), "sale_change_off_second_payment.json");
}

// The change of 4.40 is still set here, but it is not taken off: the single payment is the full
// 45.60, with the type code found from the form name.
TEST(SaleDocument, WithoutPaymentTextTheTotalIsPaidUnderTheFormName) {
    SaleReceipt r = one_item_receipt();
    r.FORMASPGTO.clear();
    r.FORMA_PAG = "Cartao Credito";
    expect_fixture(gera_json_venda(r, kRice), "sale_without_payment_text.json");
}

// Lines 0 to 2, two items, the marker, a spare line and the totals; the
// quantity 0.500 is kept as written and the totals use a decimal comma.
const CancellationRecord kCancelled = {
    2935,
    "2023-03-10T09:05:07.000-0300\r\nCUPOM 2935\r\nITENS\r\n"
    "1234^7891000100103^ARROZ TIPO 1 5KG^0.500^22.80^11.40^0\r\n"
    "18^7896^CAFE \"EXTRA\"^4^11.90^45.60^2.00\r\n"
    "FIMITENS\r\n"
    "1,50^0^99^^Ignored\r\n"
    "1,50^0^55.50^^Dinheiro\r\n",
    ""};

// Both documents come from the same record. The second argument is put before the number, giving
// 2935 and then -2935, and "-" also turns cancelacion to true.
TEST(CancellationDocument, BothPassesDifferOnlyInNumeroAndCancelacion) {
    const Document pass1 = gera_json_venda_delete(kCancelled, "");
    const Document pass2 = gera_json_venda_delete(kCancelled, "-");
    expect_fixture(pass1, "cancellation_pass1.json");
    expect_fixture(pass2, "cancellation_pass2.json");
}

// Index 3 is where the first item would stand, so a marker there means an empty list. The totals
// are still read two lines after the marker, here from a last line without a closing CR LF.
TEST(CancellationDocument, MarkerAtLineThreeGivesNoItems) {
    const CancellationRecord record = {
        2940,
        "2023-03-10T09:05:07.000-0300\r\n\r\n\r\nFIMITENS\r\n\r\n0^0^12.5^12345678909^Dinheiro",
        "PIX^12.50\r\n"};
    expect_fixture(gera_json_venda_delete(record, ""), "cancellation_without_items.json");
}

// The 60.00 is more than the record's total of 55.50, yet it stays 60.00, since a cancellation has
// no change to take off.
TEST(CancellationDocument, PaymentTextIsUsedWholeWithoutChange) {
    CancellationRecord record = kCancelled;
    record.FORMASPGTO = "Dinheiro^60.00\r\nDebito^5";
    const Document doc = gera_json_venda_delete(record, "-");
    const auto pagos = nlohmann::json::parse(doc.body())["pagos"];
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(pagos[0]["importe"].get<double>(), 60.0);
    EXPECT_EQ(pagos[1]["codigoTipoPago"], 13);
}

TEST(ClosingDocument, TotalsCountsAndDay) {
    expect_fixture(closing_document({2, {2020, 11, 3}, 1520.4, 35, 12.9, 2}), "closing.json");

    // A day without sales still gives a complete document: amounts keep two decimals, counts stay
    // whole numbers, and the last member has no comma after it.
    const std::vector<std::string> empty_day = closing_document({1, {2021, 1, 9}, 0, 0, 0, 0}).lines();
    EXPECT_EQ(empty_day[1], "\"montoVentaLiquida\":0.00,");
    EXPECT_EQ(empty_day[2], "\"cantidadMovimientos\":0,");
    EXPECT_EQ(empty_day[3], "\"montoCancelaciones\":0.00,");
    EXPECT_EQ(empty_day[4], "\"cantidadCancelaciones\":0,");
    EXPECT_EQ(empty_day[5], "\"fechaVentas\":\"2021-01-09\"");
}

}  // namespace
}  // namespace quilmora::sales

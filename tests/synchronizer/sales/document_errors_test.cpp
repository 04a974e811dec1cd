// Every input a document cannot be built from raises DocumentError naming the
// receipt and the reason.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/sale_document.h"

namespace sales {
namespace {

void expect_document_error(const std::function<void()>& build, const std::string& reason_part,
                           const std::string& label) {
    try {
        build();
        ADD_FAILURE() << label << ": no error";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.receipt(), "2935") << label;
        EXPECT_NE(error.reason().find(reason_part), std::string::npos) << label << ": " << error.reason();
        EXPECT_NE(std::string(error.what()).find("receipt 2935"), std::string::npos) << label;
    }
}

TEST(DocumentError, WhatNamesTheReceiptAndTheReason) {
    EXPECT_STREQ(DocumentError("2935", "item 1 has a discount and quantity 0").what(),
                 "document of receipt 2935 cannot be built: item 1 has a discount and quantity 0");
}

TEST(SaleDocument, UnreadableInputsRaiseTheDocumentError) {
    const auto receipt = [](const std::string& formas) {
        SaleReceipt r;
        r.NRO_CUPOM = 2935;
        r.SUB_TOT = 10;
        r.FORMA_PAG = "Dinheiro";
        r.FORMASPGTO = formas;
        return r;
    };
    const SaleItem plain{1, "789", "ITEM", 1, 10, 10, 0};
    const struct {
        SaleReceipt receipt;
        SaleItem item;
        const char* reason;
    } cases[] = {
        {receipt("Dinheiro^abc"), plain, "payment line 1 amount \"abc\" is not a number"},
        {receipt("Dinheiro"), plain, "payment line 1 amount \"Dinheiro\""},
        {receipt("Dinheiro^5\r\n\r\nPix^5"), plain, "payment line 2 amount \"\""},
        {receipt("Dinheiro^1.234,50"), plain, "payment line 1"},
        {receipt(""), {1, "789", "ITEM", 0, 10, 8, 2}, "item 2 has a discount and quantity 0"},
        {receipt(""), {1, "789", "ITEM", 1, 1, 1E17, 2}, "out of range"},
    };
    for (const auto& c : cases) {
        expect_document_error([&] { (void)gera_json_venda(c.receipt, {plain, c.item}); },
                              c.reason, c.receipt.FORMASPGTO);
    }
}

TEST(CancellationDocument, UnreadableInputsRaiseTheDocumentError) {
    const std::string head = "2023-03-10T09:05:07.000-0300\r\nx\r\nx\r\n";
    const std::string tail = "FIMITENS\r\n\r\n0^0^10^^Dinheiro\r\n";
    const auto with_item = [&](const std::string& line) { return head + line + "\r\n" + tail; };
    const struct {
        std::string memo;
        std::string formas;
        const char* reason;
    } cases[] = {
        {"", "", "no totals line"},
        {"2023-03-10T09:05:07.000-0300\r\nx", "", "no totals line"},
        {head + "1^789^ITEM^1^10^10^0\r\n", "", "no totals line"},           // no marker
        {head + "FIMITENS\r\n0^0^10^^Dinheiro", "", "no totals line"},      // one line after it
        {with_item("1^789^ITEM^1^x^10^0"), "", "item 1 unit price \"x\" is not a number"},
        {with_item("1^789^ITEM^1^10"), "", "item 1 amount \"\" is not a number"},
        {with_item("1^789^ITEM^0^8^8^2"), "", "item 1 has a discount and quantity 0"},
        {with_item("1^789^ITEM^abc^10^10^0"), "", "item 1 quantity \"abc\" is not a number"},
        {with_item("1^789^ITEM^1,5^10^15^0"), "", "item 1 quantity \"1,5\" is not a JSON number"},
        {with_item("1^789^ITEM^00.5^10^5^0"), "", "item 1 quantity \"00.5\" is not a JSON number"},
        {with_item("1^789^ITEM^1}^10^10^0"), "", "item 1 quantity \"1}\""},
        {with_item("1^789^ITEM^^10^10^0"), "", "item 1 quantity \"\""},
        {head + "FIMITENS\r\n\r\n0^0^abc^^Dinheiro", "", "totals total \"abc\" is not a number"},
        {head + "FIMITENS\r\n\r\n0^0", "", "totals total \"\""},
        {with_item("1^789^ITEM^1^10^10^0"), "Dinheiro^dez", "payment line 1 amount \"dez\""},
    };
    for (const auto& c : cases) {
        for (const char* strOper : {"", "-"}) {
            expect_document_error([&] { (void)gera_json_venda_delete({2935, c.memo, c.formas}, strOper); },
                                  c.reason, c.memo);
        }
    }
}

}  // namespace
}  // namespace sales

// Every input a document cannot be built from raises DocumentError naming the
// receipt and the reason.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/document_error.h"
#include "synchronizer/sales/sale_document.h"

namespace quilmora::sales {
namespace {

// Only DocumentError is caught here, so another exception type escapes and fails the whole test.
// Every builder passed in must use receipt 2935, because the checks below expect that number.
void expect_document_error(const std::function<void()>& build, const std::string& reason_part,
                           const std::string& label) {
    try {
        build();
        // This failure is not fatal, so the remaining rows of a caller's table still run; the
        // label tells which row it was.
        ADD_FAILURE() << label << ": no error";
    } catch (const DocumentError& error) {
        EXPECT_EQ(error.receipt(), "2935") << label;
        // A match on part of the reason is enough, so a row may give just a prefix such as "linha
        // de pagamento 1". On a mismatch the full reason is printed.
        EXPECT_NE(error.reason().find(reason_part), std::string::npos) << label << ": " << error.reason();
        EXPECT_NE(std::string(error.what()).find("cupom 2935"), std::string::npos) << label;
    }
}

TEST(DocumentError, WhatNamesTheReceiptAndTheReason) {
    // Pins the whole sentence, while expect_document_error looks only for "cupom 2935" in what().
    EXPECT_STREQ(DocumentError("2935", "item 1 tem desconto e quantidade 0").what(),
                 "documento do cupom 2935 não pode ser montado: item 1 tem desconto e quantidade 0");
}

TEST(SaleDocument, UnreadableInputsRaiseTheDocumentError) {
    // Only the payment text varies. Rows that test an item leave it empty, so no payment line can
    // be the cause of their error.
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
        {receipt("Dinheiro^abc"), plain, "linha de pagamento 1, valor \"abc\" não é um número"},
        {receipt("Dinheiro"), plain, "linha de pagamento 1, valor \"Dinheiro\""},
        {receipt("Dinheiro^5\r\n\r\nPix^5"), plain, "linha de pagamento 2, valor \"\""},
        {receipt("Dinheiro^1.234,50"), plain, "linha de pagamento 1"},
        {receipt(""), {1, "789", "ITEM", 0, 10, 8, 2}, "item 2 tem desconto e quantidade 0"},
        {receipt(""), {1, "789", "ITEM", 1, 1, 1E17, 2}, "fora do limite"},
    };
    for (const auto& c : cases) {
        // The faulty item goes second. Both items carry 1 as their first field, yet the expected
        // reason says "item 2", so the number comes from the position in the list.
        expect_document_error([&] { (void)gera_json_venda(c.receipt, {plain, c.item}); },
                              c.reason, c.receipt.FORMASPGTO);
    }
}

// A double cannot hold the cents of 1E15 or more: such an amount is refused
// whether it was computed or taken as it is from the ERP or a payment text.
TEST(SaleDocument, AmountsTooLargeForCentsAreRefusedWhereverTheyComeFrom) {
    // Near 1E15 neighbouring doubles are 0.125 apart, so single cents are lost. The rows use
    // exactly this value, which makes the limit itself refused, and -huge shows that the sign does
    // not matter.
    const double huge = 1E15;
    // Total and payment text agree at 10.00, so the receipt is consistent until a row changes it.
    const auto receipt = [] {
        SaleReceipt r;
        r.NRO_CUPOM = 2935;
        r.SUB_TOT = 10;
        r.FORMA_PAG = "Dinheiro";
        r.FORMASPGTO = "Dinheiro^10.00";
        return r;
    };
    const SaleItem plain{1, "789", "ITEM", 1, 10, 10, 0};
    const std::vector<std::pair<const char*, std::function<void(SaleReceipt&, SaleItem&)>>> cases = {
        {"unit price", [&](SaleReceipt&, SaleItem& i) { i.VLR_UNI = huge; }},
        {"item amount", [&](SaleReceipt&, SaleItem& i) { i.SUB_TOT = -huge; }},
        {"item discount", [&](SaleReceipt&, SaleItem& i) { i.VLR_DES_I_QUIL = huge; }},
        {"receipt discount", [&](SaleReceipt& r, SaleItem&) { r.VLR_DES = huge; }},
        {"surcharge", [&](SaleReceipt& r, SaleItem&) { r.VLR_ACR = huge; }},
        {"total", [&](SaleReceipt& r, SaleItem&) { r.SUB_TOT = huge; }},
        {"payment text", [&](SaleReceipt& r, SaleItem&) { r.FORMASPGTO = "Dinheiro^1000000000000000.00"; }},
        {"single payment of the total", [&](SaleReceipt& r, SaleItem&) {
             // The "total" row keeps its payment text of 10.00; here the text is emptied as well,
             // so the huge total is also tried with no payment line giving an amount.
             r.FORMASPGTO.clear();
             r.SUB_TOT = huge;
         }},
    };
    for (const auto& [name, change] : cases) {
        // Each row starts from fresh copies; otherwise an earlier huge amount would raise the same
        // "fora do limite" and hide a missing check.
        SaleReceipt r = receipt();
        SaleItem item = plain;
        change(r, item);
        expect_document_error([&] { (void)gera_json_venda(r, {item}); }, "fora do limite", name);
    }
    // Only the fifth field of the item line, the unit price, is too large; the item's value and
    // the total stay at 10.
    const std::string copy = "2023-03-10T09:05:07.000-0300\r\nx\r\nx\r\n1^789^ITEM^1^1000000000000000^10^0\r\n"
                             "FIMITENS\r\n\r\n0^0^10^^Dinheiro\r\n";
    expect_document_error([&] { (void)gera_json_venda_delete({2935, copy, ""}, ""); }, "fora do limite",
                          "cancellation unit price");
}

TEST(CancellationDocument, UnreadableInputsRaiseTheDocumentError) {
    // The memo is read by position: three lines, the items up to FIMITENS, one more line, then the
    // totals. A totals line directly after the marker is therefore not found, as a row below
    // shows.
    const std::string head = "2023-03-10T09:05:07.000-0300\r\nx\r\nx\r\n";
    const std::string tail = "FIMITENS\r\n\r\n0^0^10^^Dinheiro\r\n";
    const auto with_item = [&](const std::string& line) { return head + line + "\r\n" + tail; };
    // Missing trailing fields read as empty text: "1^789^ITEM^1^10" stops before the sixth field
    // and gives valor "". Quantity must also be written as JSON allows, so "00.5" is refused for
    // its leading zero although it could be read as 0.5.
    const struct {
        std::string memo;
        std::string formas;
        const char* reason;
    } cases[] = {
        {"", "", "não tem linha de totais"},
        {"2023-03-10T09:05:07.000-0300\r\nx", "", "não tem linha de totais"},
        {head + "1^789^ITEM^1^10^10^0\r\n", "", "não tem linha de totais"},           // no marker
        {head + "FIMITENS\r\n0^0^10^^Dinheiro", "", "não tem linha de totais"},      // one line after it
        {with_item("1^789^ITEM^1^x^10^0"), "", "item 1, preço unitário \"x\" não é um número"},
        {with_item("1^789^ITEM^1^10"), "", "item 1, valor \"\" não é um número"},
        {with_item("1^789^ITEM^0^8^8^2"), "", "item 1 tem desconto e quantidade 0"},
        {with_item("1^789^ITEM^abc^10^10^0"), "", "item 1, quantidade \"abc\" não é um número"},
        {with_item("1^789^ITEM^1,5^10^15^0"), "", "item 1, quantidade \"1,5\" não é um número JSON"},
        {with_item("1^789^ITEM^00.5^10^5^0"), "", "item 1, quantidade \"00.5\" não é um número JSON"},
        {with_item("1^789^ITEM^1}^10^10^0"), "", "item 1, quantidade \"1}\""},
        {with_item("1^789^ITEM^^10^10^0"), "", "item 1, quantidade \"\""},
        {head + "FIMITENS\r\n\r\n0^0^abc^^Dinheiro", "", "totais, total \"abc\" não é um número"},
        {head + "FIMITENS\r\n\r\n0^0", "", "totais, total \"\""},
        {with_item("1^789^ITEM^1^10^10^0"), "Dinheiro^dez", "linha de pagamento 1, valor \"dez\""},
    };
    for (const auto& c : cases) {
        // Every row runs with both operation texts, since the refusal and its reason must not
        // depend on strOper.
        for (const char* strOper : {"", "-"}) {
            expect_document_error([&] { (void)gera_json_venda_delete({2935, c.memo, c.formas}, strOper); },
                                  c.reason, c.memo);
        }
    }
}

}  // namespace
}  // namespace quilmora::sales

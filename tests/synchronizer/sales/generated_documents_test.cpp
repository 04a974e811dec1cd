// Receipts whose texts hold quotes, backslashes, control characters, accents
// and characters outside Windows-1252 must still give documents that parse as
// JSON, with the members in order and the texts carried unchanged.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "synchronizer/sales/cancellation_document.h"
#include "synchronizer/sales/sale_document.h"

namespace quilmora::sales {
namespace {

using Json = nlohmann::ordered_json;

// Joins random pieces into awkward texts. One instance serves a whole test, so each call moves the
// shared generator on, and adding or reordering calls changes the texts that follow.
class TextMaker {
public:
    // `with_breaks`: whether a carriage return may appear; a receipt-copy field
    // cannot hold one, since CR LF ends its line.
    std::string make(bool with_breaks) {
        static const char* const kPieces[] = {
            "ARROZ", " ", "\"", "\\", "\t", "\n", "ção", "AÇÚCAR", "€", "中文", "😀", "\x01", "\x7f",
            "\",\"x\":1,\"", "}", "[", "null", "0,5", "\\u0041", "/"};
        std::uniform_int_distribution<std::size_t> count(0, 6);
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kPieces) - 1);
        std::string out;
        // The count runs from 0 to 6, so empty texts occur too, which the customer check needs for
        // its null case.
        for (std::size_t n = count(rng_); n > 0; --n) out += kPieces[pick(rng_)];
        if (with_breaks && count(rng_) == 0) out += "\r";
        return out;
    }
    // Both ends are included: cents(3) has four outcomes, 0 to 3.
    int cents(int max) { return std::uniform_int_distribution<int>(0, max)(rng_); }

private:
    // The fixed seed repeats the same texts from run to run with the same standard library, so a
    // failing n can be reproduced.
    std::mt19937 rng_{20231103};
};

// Json is the ordered variant, so these keys come in document order; the plain nlohmann::json
// would sort them and hide a misplaced member.
std::vector<std::string> keys_of(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.items()) keys.push_back(member.key());
    return keys;
}

// The description as the documents carry it.
std::string cleaned(std::string text) {
    // Written out apart from Trata_asc_especial, so that an error there is not repeated in the
    // expected value.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += '/';
        else if (c != '\r' && c != '"') out += c;
    }
    return out;
}

const std::vector<std::string> kDocumentKeys = {"fecha", "numero", "detalles", "descuentoTotal", "recargoTotal",
                                                 "codigoMoneda", "cotizacion", "total", "documentoCliente",
                                                 "cancelacion", "pagos"};
const std::vector<std::string> kItemKeys = {"codigoArticulo", "codigoBarras", "descripcionArticulo", "cantidad",
                                             "importeUnitario", "importe", "descuento", "recargo"};

// A receipt without a customer must carry null, not an empty string.
void expect_customer(const Json& doc, const std::string& customer) {
    if (customer.empty()) {
        EXPECT_TRUE(doc["documentoCliente"].is_null());
    } else {
        EXPECT_EQ(doc["documentoCliente"], customer);
    }
}

TEST(GeneratedDocuments, SaleTextsSurviveAsJsonStrings) {
    TextMaker maker;
    const double quantities[] = {1, 2, 0.5, 1.5, 0.001, 3.25};
    for (int n = 0; n < 200; ++n) {
        SaleReceipt r;
        r.NRO_CUPOM = 1000 + n;
        // Days stop at 28, so each generated date exists in its month, February included.
        r.DATA_CUPOM = {2023, 1 + n % 12, 1 + n % 28};
        r.HORA = {n % 24, n % 60, (7 * n) % 60};
        r.CPF_CLI = maker.make(true);
        r.FORMA_PAG = "Dinheiro";
        std::vector<SaleItem> items(static_cast<std::size_t>(n % 4));
        for (auto& item : items) {
            item.COD_MER = maker.cents(99999);
            item.COD_BAR = maker.make(true);
            item.NOM_MER = maker.make(true);
            // The index runs from 0 to 5, matching the six quantities; changing the array means
            // changing this bound.
            item.QTD_VEN = quantities[maker.cents(5)];
            item.VLR_UNI = maker.cents(10000) / 100.0;
            item.SUB_TOT = maker.cents(10000) / 100.0;
            // About one item in four gets a discount, of at most 5.00.
            item.VLR_DES_I_QUIL = maker.cents(3) == 0 ? maker.cents(500) / 100.0 : 0;
            r.SUB_TOT += item.SUB_TOT;
        }

        const Json doc = Json::parse(gera_json_venda(r, items).body());
        ASSERT_EQ(keys_of(doc), kDocumentKeys) << n;
        EXPECT_EQ(doc["numero"], std::to_string(r.NRO_CUPOM));
        expect_customer(doc, r.CPF_CLI);
        ASSERT_EQ(doc["detalles"].size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Json& got = doc["detalles"][i];
            EXPECT_EQ(keys_of(got), kItemKeys);
            EXPECT_EQ(got["codigoArticulo"], std::to_string(items[i].COD_MER));
            EXPECT_EQ(got["codigoBarras"], items[i].COD_BAR);
            // Only the description is cleaned; the barcode and the customer must come back with
            // their quotes, backslashes and carriage returns.
            EXPECT_EQ(got["descripcionArticulo"], cleaned(items[i].NOM_MER));
            EXPECT_DOUBLE_EQ(got["cantidad"].get<double>(), items[i].QTD_VEN);
            EXPECT_NEAR(got["importe"].get<double>(), items[i].SUB_TOT, 1e-9);
        }
        // No payment text is set, so one payment of the whole total is expected, even for a
        // receipt with no items. The tolerance covers the rounding of the summed doubles to two
        // decimals.
        ASSERT_EQ(doc["pagos"].size(), 1u);
        EXPECT_NEAR(doc["pagos"][0]["importe"].get<double>(), r.SUB_TOT, 0.005);
    }
}

TEST(GeneratedDocuments, CancellationTextsSurviveAsJsonStrings) {
    TextMaker maker;
    for (int n = 0; n < 200; ++n) {
        struct Item {
            std::string code, barcode, description;
        };
        std::vector<Item> items(static_cast<std::size_t>(n % 4));
        const std::string fecha = maker.make(false);
        const std::string customer = maker.make(false);
        std::string memo = fecha + "\r\n\r\n\r\n";
        for (auto& item : items) {
            item = {maker.make(false), maker.make(false), maker.make(false)};
            // Quantity, unit price, amount and discount follow the three texts: 0.500 at 1,10 is
            // 0.55. The price has a decimal comma to mix both notations.
            memo += item.code + "^" + item.barcode + "^" + item.description + "^0.500^1,10^0.55^0\r\n";
        }
        // An empty line separates the marker from the totals. Their third field is the total, such
        // as 7.5 for n = 7, then come the customer and the payment form.
        memo += "FIMITENS\r\n\r\n0^0^" + std::to_string(n) + ".5^" + customer + "^Debito\r\n";

        for (const char* strOper : {"", "-"}) {
            const CancellationRecord record{2000 + n, memo, ""};
            const Json doc = Json::parse(gera_json_venda_delete(record, strOper).body());
            ASSERT_EQ(keys_of(doc), kDocumentKeys) << n;
            EXPECT_EQ(doc["fecha"], fecha);
            EXPECT_EQ(doc["numero"], std::string(strOper) + std::to_string(2000 + n));
            EXPECT_EQ(doc["cancelacion"], std::string(strOper) == "-");
            expect_customer(doc, customer);
            ASSERT_EQ(doc["detalles"].size(), items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                const Json& got = doc["detalles"][i];
                EXPECT_EQ(keys_of(got), kItemKeys);
                EXPECT_EQ(got["codigoArticulo"], items[i].code);
                EXPECT_EQ(got["codigoBarras"], items[i].barcode);
                EXPECT_EQ(got["descripcionArticulo"], cleaned(items[i].description));
                EXPECT_DOUBLE_EQ(got["cantidad"].get<double>(), 0.5);
            }
            // The record's own payment text is empty, so the type comes from Debito in the totals
            // line.
            EXPECT_EQ(doc["pagos"][0]["codigoTipoPago"], 13);
        }
    }
}

}  // namespace
}  // namespace quilmora::sales

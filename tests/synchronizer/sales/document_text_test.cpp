/*
 * Checks the text helpers that the sales documents are built from, and the Document that collects
 * their lines. Texts are cleaned or escaped before they are written, numbers kept as text are
 * tested against the JSON grammar, and incoming records are split at CR LF. Document then joins
 * its lines with CR LF, so a mistake in one helper would show in the finished JSON.
 */
#include "synchronizer/sales/document.h"
#include "synchronizer/sales/document_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quilmora::sales {
namespace {

TEST(TrataAscEspecial, BackslashToSlashAndDropsCarriageReturnsAndQuotes) {
    EXPECT_EQ(Trata_asc_especial("CAFE \"EXTRA\" 1\\2"), "CAFE EXTRA 1/2");
    EXPECT_EQ(Trata_asc_especial("A\r\nB\tC"), "A\nB\tC");
    EXPECT_EQ(Trata_asc_especial("AÇÚCAR ção"), "AÇÚCAR ção");
    EXPECT_EQ(Trata_asc_especial(""), "");
}

TEST(JsonString, EscapesQuotesBackslashesAndControlsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"7891000100103", "\"7891000100103\""},
        {"AÇÚCAR € 中文 😀", "\"AÇÚCAR € 中文 😀\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"\t\n\r\b\f", "\"\\t\\n\\r\\b\\f\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"\",\"x\":\"", "\"\\\",\\\"x\\\":\\\"\""},  // cannot add a member
        {"caf\xe9", "\"caf\xef\xbf\xbd\""},          // not UTF-8: U+FFFD
    };
    // The exact text is compared as well as parsed, because JSON allows several spellings of one
    // character.
    for (const auto& c : cases) {
        EXPECT_EQ(json_string(c.in), c.out) << c.in;
        EXPECT_TRUE(nlohmann::json::accept(json_string(c.in))) << c.in;
    }
}

// Such a text can be written without quotes, so "1,\"x\":2" must fail or it would add a member.
TEST(IsJsonNumber, AcceptsJsonNumbersOnly) {
    for (const char* good : {"0", "2", "0.500", "-1.5", "10", "1E-6", "1e+20", "-0"}) {
        EXPECT_TRUE(is_json_number(good)) << good;
    }
    for (const char* bad : {"", "1,5", "abc", "1}", "01", ".5", "5.", "+1", "1 ", " 1", "-", "1e", "1.5.2", "NAN",
                            "1,\"x\":2"}) {
        EXPECT_FALSE(is_json_number(bad)) << bad;
    }
}

// A lone CR or LF stays inside its line, while an empty line between two breaks is kept.
TEST(SplitLines, CrLfSeparatesAndAFinalBreakAddsNoLine) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(split_lines(""), Lines{});
    EXPECT_EQ(split_lines("a^1"), Lines{"a^1"});
    EXPECT_EQ(split_lines("a^1\r\nb^2\r\n"), (Lines{"a^1", "b^2"}));
    EXPECT_EQ(split_lines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(split_lines("\r\n"), Lines{""});
    EXPECT_EQ(split_lines("a\nb\rc"), Lines{"a\nb\rc"});
}

// The third argument of bare marks the last member and leaves out the comma.
TEST(MemberLines, NameColonValueAndCommaUnlessLastEachEndedByCrLf) {
    Document doc;
    doc.add("{");
    doc.bare("total", "45.60");
    doc.quoted("codigoBarras", "78\"9");
    doc.bare("recargo", "0.00", true);
    EXPECT_EQ(doc.text(), "{\r\n\"total\":45.60,\r\n\"codigoBarras\":\"78\\\"9\",\r\n\"recargo\":0.00\r\n");
    EXPECT_EQ(doc.lines(), (std::vector<std::string>{"{", "\"total\":45.60,", "\"codigoBarras\":\"78\\\"9\",",
                                                      "\"recargo\":0.00"}));
}

}  // namespace
}  // namespace quilmora::sales

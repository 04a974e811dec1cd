#include "common/encoding.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(Encoding, RoundTripsEveryWindows1252Byte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Encoding, ConvertsAccentsAndTheEuroSign) {
    EXPECT_EQ(utf8_to_cp1252("São João"), "S\xE3o Jo\xE3o");
    EXPECT_EQ(utf8_to_cp1252("Crédito €"), "Cr\xE9" "dito \x80");
    EXPECT_EQ(cp1252_to_utf8("Cr\xE9" "dito \x80"), "Crédito €");
}

TEST(Encoding, CharactersOutsideWindows1252BecomeQuestionMarks) {
    EXPECT_EQ(utf8_to_cp1252("a✓b😀c"), "a?b?c");
    EXPECT_EQ(cp1252_substitute("ação ✓"), "ação ?");
}

TEST(Encoding, InvalidUtf8IsReplacedNotDropped) {
    EXPECT_EQ(utf8_decode("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(utf8_decode("\xC3"), std::u32string(U"\uFFFD"));
}

TEST(Encoding, CutsOnCharactersNeverInsideOne) {
    EXPECT_EQ(utf8_left("ããã", 2), "ãã");
    EXPECT_EQ(utf8_length("Crédito"), 7u);
    EXPECT_EQ(utf8_left("ab", 5), "ab");
}

TEST(Encoding, CaseFoldingTouchesOnlyAToZ) {
    EXPECT_EQ(upper_ascii("crédito é"), "CRéDITO é");
    EXPECT_EQ(lower_ascii("CRÉDITO"), "crÉdito");
}

}  // namespace
}  // namespace zel

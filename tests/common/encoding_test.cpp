/*
 * Checks conversion between UTF-8 and Windows-1252, character-wise measuring and cutting of UTF-8
 * text, ASCII-only case changes, and Base64 in both directions. The conversions replace what they
 * cannot represent, while Base64 decoding reports failure instead.
 */
#include "common/encoding.h"

#include <gtest/gtest.h>

namespace quilmora::common {
namespace {

TEST(Encoding, RoundTripsEveryWindows1252Byte) {
    std::string all;
    // Includes the bytes Windows-1252 leaves undefined, such as 0x81, which must survive the round
    // trip too.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
}

TEST(Encoding, ConvertsAccentsAndTheEuroSign) {
    EXPECT_EQ(utf8_to_cp1252("São João"), "S\xE3o Jo\xE3o");
    // The literal is split after \xE9 because the following d is a hex digit and would join the
    // escape.
    EXPECT_EQ(utf8_to_cp1252("Crédito €"), "Cr\xE9" "dito \x80");
    EXPECT_EQ(cp1252_to_utf8("Cr\xE9" "dito \x80"), "Crédito €");
}

TEST(Encoding, CharactersOutsideWindows1252BecomeQuestionMarks) {
    // The emoji takes four bytes in UTF-8 yet becomes a single question mark.
    EXPECT_EQ(utf8_to_cp1252("a✓b😀c"), "a?b?c");
    EXPECT_EQ(cp1252_substitute("ação ✓"), "ação ?");
}

TEST(Encoding, InvalidUtf8IsReplacedNotDropped) {
    EXPECT_EQ(utf8_decode("a\xFF" "b"), std::u32string(U"a\uFFFDb"));
    EXPECT_EQ(utf8_decode("\xC3"), std::u32string(U"\uFFFD"));
}

TEST(Encoding, CutsOnCharactersNeverInsideOne) {
    EXPECT_EQ(utf8_left("ããã", 2), "ãã");
    // Counts characters: é takes two bytes, so the text is 8 bytes long.
    EXPECT_EQ(utf8_length("Crédito"), 7u);
    EXPECT_EQ(utf8_left("ab", 5), "ab");
}

TEST(Encoding, CaseFoldingTouchesOnlyAToZ) {
    EXPECT_EQ(upper_ascii("crédito é"), "CRéDITO é");
    EXPECT_EQ(lower_ascii("CRÉDITO"), "crÉdito");
}

}  // namespace
}  // namespace quilmora::common

#include "common/base64.h"

namespace quilmora::common {
namespace {

TEST(Base64, KnownVectorsBothWays) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""}, {":", "Og=="}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(base64_encode(c.plain), c.encoded);
        EXPECT_EQ(base64_decode(c.encoded), std::string(c.plain));
    }
    // The explicit length keeps the leading zero byte, which would otherwise end the string.
    const std::string binary("\x00\xFF\x10\x80", 4);
    EXPECT_EQ(base64_decode(base64_encode(binary)), binary);
}

TEST(Base64, RejectsMalformedText) {
    // In order: short padding, data after padding, too few data characters for one byte, a
    // character outside the alphabet, and ordinary text.
    for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v!A==", "plain password"}) {
        EXPECT_FALSE(base64_decode(bad)) << bad;
    }
}

}  // namespace
}  // namespace quilmora::common

/*
 * Pins four text helpers by exact input and output: cutting at a delimiter, replacing a character,
 * searching for a word and reversing. The accented literals show where a helper counts whole UTF-8
 * characters rather than bytes. The tests share no state.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace quilmora::common {
namespace {

// The cut falls at the first delimiter, so "a^b^c" leaves "b^c" as the rest. A text without the
// delimiter comes back whole in both modes, an unknown mode gives nothing, and a delimiter that is
// empty or longer than one character cuts nothing.
TEST(StringDelimitador, CaretListModes) {
    const struct {
        const char* text;
        const char* delimiter;
        const char* mode;
        const char* expected;
    } cases[] = {
        {"Dinheiro^12,50", "^", "inicio", "Dinheiro"},
        {"Dinheiro^12,50", "^", "Inicio", "Dinheiro"},
        {"Dinheiro^12,50", "^", "resto", "12,50"},
        {"12,50", "^", "Resto", "12,50"},
        {"Dinheiro^12,50", "^", "meio", ""},
        {"sem delimitador", "^", "inicio", "sem delimitador"},
        {"sem delimitador", "^", "resto", "sem delimitador"},
        {"", "^", "inicio", ""},
        {"", "^", "resto", ""},
        {"a^b^c", "^", "resto", "b^c"},
        {"^x", "^", "inicio", ""},
        {"a^b", "", "inicio", "a^b"},
        {"a^^b", "^^", "resto", "a^^b"},
        {"Crédito€12", "€", "inicio", "Crédito"},
        {"Crédito€12", "€", "resto", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringDelimitador(c.text, c.delimiter, c.mode), c.expected)
            << c.text << " " << c.delimiter << " " << c.mode;
    }
}

// The letter looked for must be exactly one character, else the text is unchanged; the replacement
// may be empty or longer.
TEST(TrocaLetra, ReplacesWholeCharacters) {
    EXPECT_EQ(TrocaLetra("1.234,56", ".", ""), "1234,56");
    EXPECT_EQ(TrocaLetra("12,5", ",", "."), "12.5");
    EXPECT_EQ(TrocaLetra("a\\b", "\\", "/"), "a/b");
    EXPECT_EQ(TrocaLetra("ação", "ç", "c"), "acão");
    EXPECT_EQ(TrocaLetra("x-y", "-", "--"), "x--y");
    EXPECT_EQ(TrocaLetra("abc", "", "z"), "abc");
    EXPECT_EQ(TrocaLetra("abc", "ab", "z"), "abc");
}

// An accented letter must match in its own case, and an empty word is found in any text but an
// empty one.
TEST(TemPalavraNoTexto, FoldsOnlyAToZ) {
    EXPECT_TRUE(Tem_Palavra_no_Texto("Crédito", "CARTAO CRéDITO"));
    EXPECT_FALSE(Tem_Palavra_no_Texto("Crédito", "CARTAO CRÉDITO"));
    EXPECT_TRUE(Tem_Palavra_no_Texto("credito", "Cartao Credito"));
    EXPECT_TRUE(Tem_Palavra_no_Texto("10", "VALE 110"));
    EXPECT_TRUE(Tem_Palavra_no_Texto("", "algo"));
    EXPECT_FALSE(Tem_Palavra_no_Texto("", ""));
    EXPECT_FALSE(Tem_Palavra_no_Texto("x", ""));
}

TEST(InverteTexto, ReversesCharacters) {
    EXPECT_EQ(InverteTexto("abc"), "cba");
    EXPECT_EQ(InverteTexto("ação"), "oãça");
    EXPECT_EQ(InverteTexto(""), "");
}

}  // namespace
}  // namespace quilmora::common

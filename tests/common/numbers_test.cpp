/*
 * Checks rounding to a number of decimals, number text for SQL statements, and strict parsing of
 * decimal text. Formatting writes a point, while parsing takes a comma or a point and throws on
 * anything else.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include "common/errors.h"

namespace quilmora::common {
namespace {

// Results fit scaling first and rounding after: 2.675 times 100 is 267.5 in a double and goes to
// 268, but 1.005 times 100 falls just below 100.5 and goes to 100. With -1 decimals, 7.0 comes
// back unchanged.
TEST(RoundZEL, BinaryTiesGoToTheEvenNeighbour) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {2.5, 0, 2.0},   {3.5, 0, 4.0},
        {-2.5, 0, -2.0},  {2.675, 2, 2.68}, {1.005, 2, 1.0}, {47.6 / 4, 2, 11.9},
        {7.0, -1, 7.0},   {1E17, 2, 1E17},  {-1E300, 2, -1E300},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundZEL(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    }
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives 0.3. Exponents appear from 1E15
// upwards and at 1E-6, while 0.00001 stays plain.
TEST(FormataValorParaSql, ShortestTextWithAPoint) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {12.5, "12.5"},     {10, "10"},
        {-0.25, "-0.25"},   {1.0 / 3, "0.333333333333333"},
        {1E20, "1E20"},     {1.5E20, "1.5E20"},
        {0.000001, "1E-6"}, {0.00001, "0.00001"},
        {0, "0"},           {45.6, "45.6"},
        {2, "2"},           {0.1 + 0.2, "0.3"},
        {123456789012345.0, "123456789012345"},
        {1E15, "1E15"},
    };
    for (const auto& c : cases) EXPECT_EQ(Formata_Valor_para_Sql(c.value), c.expected) << c.expected;
}

TEST(ParseDecimal, CommaOrPointAndNothingElse) {
    EXPECT_DOUBLE_EQ(parse_decimal("12,50"), 12.5);
    EXPECT_DOUBLE_EQ(parse_decimal("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(parse_decimal("-3"), -3.0);
    EXPECT_DOUBLE_EQ(parse_decimal("0.500"), 0.5);
    // A 1 with 400 zeros exceeds the range of a double and must throw, not become infinity.
    const std::string overlong = "1" + std::string(400, '0');
    for (const std::string& bad : {std::string(""), std::string("abc"), std::string("1.234,56"),
                                   std::string("12,5x"), std::string("-"), std::string(" 1"), std::string("1e5"),
                                   overlong}) {
        EXPECT_THROW(parse_decimal(bad), ConversionError) << bad;
    }
}

}  // namespace
}  // namespace quilmora::common

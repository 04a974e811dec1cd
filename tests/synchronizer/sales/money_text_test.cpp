/*
 * Checks how format_vlr_quil turns a double into decimal text. The pattern's zeros set the number
 * of decimals, and rounding goes half away from zero on the value as written in decimal. A table
 * covers the edge cases, a long random run covers whole cents, and the last tests cover other
 * patterns and refused input.
 */
#include "synchronizer/sales/money_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <stdexcept>

namespace quilmora::sales {
namespace {

TEST(FormatVlrQuil, TwoDecimalsHalfAwayFromZeroOnTheDecimalValue) {
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {2.675, "2.68"},     {-2.675, "-2.68"},  // binary 2.67499999... taken as the decimal 2.675
        {1.005, "1.01"},     {0.125, "0.13"},     {0.375, "0.38"},
        {0, "0.00"},         {-0.0, "0.00"},      {-0.001, "0.00"},  // never "-0.00"
        {-0.004999, "0.00"}, {-0.005, "-0.01"},   {0.005, "0.01"},
        {45.6, "45.60"},     {1234.5, "1234.50"}, {1234567.891, "1234567.89"},
        {2.5, "2.50"},       {12, "12.00"},       {-3.1, "-3.10"},
        {999.995, "1000.00"}, {0.1 + 0.2, "0.30"}, {1.0 / 3, "0.33"},
        {47.6 / 4, "11.90"}, {1e20, "100000000000000000000.00"},
        {123456789012.345, "123456789012.35"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_vlr_quil("00", c.value), c.expected) << c.expected;
}

// Amounts as the ERP holds them: every number of cents reads back as itself.
TEST(FormatVlrQuil, AnAmountOfWholeCentsIsWrittenAsItsCents) {
    std::mt19937_64 random(2935);
    for (int i = 0; i < 200000; ++i) {
        // The bound cycles from 1 to 2^46, so small amounts are tried as often as huge ones; a
        // single wide range would hardly ever give a few cents.
        const long long magnitude = 1LL << (i % 47);
        const long long cents = static_cast<long long>(random() % static_cast<unsigned long long>(magnitude)) *
                                (i % 3 == 0 ? -1 : 1);
        const std::string whole = std::to_string(std::llabs(cents) / 100);
        const std::string part = std::to_string(std::llabs(cents) % 100);
        // Built from integers only, so no rounding enters the expected text: -305 cents gives "-",
        // "3", "." and "05".
        const std::string expected =
            (cents < 0 ? "-" : "") + whole + "." + (part.size() == 1 ? "0" + part : part);
        ASSERT_EQ(format_vlr_quil("00", static_cast<double>(cents) / 100), expected) << cents;
    }
}

// An empty pattern also drops the decimal point, and -0.4 rounds to zero without keeping its sign.
TEST(FormatVlrQuil, DecimalsFollowThePattern) {
    EXPECT_EQ(format_vlr_quil("000", 2.0005), "2.001");
    EXPECT_EQ(format_vlr_quil("0", 0.05), "0.1");
    EXPECT_EQ(format_vlr_quil("", 2.5), "3");
    EXPECT_EQ(format_vlr_quil("", -0.4), "0");
}

TEST(FormatVlrQuil, RefusesWhatHasNoDecimalText) {
    EXPECT_THROW(format_vlr_quil("00", std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(format_vlr_quil("00", std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(format_vlr_quil("#0", 1), std::invalid_argument);
}

}  // namespace
}  // namespace quilmora::sales

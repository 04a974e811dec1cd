#include "common/test_timings.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/support/scoped_environment.h"

namespace quilmora {
namespace {

constexpr const char* kVariable = "QUILMORA_TEST_TIMINGS_CASE";

struct Case {
    const char* name;
    const char* value;  // none: the variable is unset
    std::optional<long> read;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TestTiming : public testing::TestWithParam<Case> {};

// The test programs are built with the tests, so the variable is read; a value
// that is not wholly a number above zero is as good as none.
TEST_P(TestTiming, ReadsOnlyAWholeNumberAboveZero) {
    const testing_support::ScopedEnvironment variable(kVariable, GetParam().value);
    EXPECT_EQ(common::test_timing(kVariable), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Values, TestTiming,
                         testing::Values(Case{"Unset", nullptr, std::nullopt}, Case{"Empty", "", std::nullopt},
                                         Case{"Seconds", "5", 5L}, Case{"Milliseconds", "1500", 1500L},
                                         Case{"Zero", "0", std::nullopt}, Case{"Negative", "-3", std::nullopt},
                                         Case{"Fraction", "2.5", std::nullopt},
                                         Case{"TrailingText", "30s", std::nullopt},
                                         Case{"LeadingBlank", " 30", std::nullopt}, Case{"Word", "abc", std::nullopt},
                                         Case{"TooLarge", "99999999999999999999999", std::nullopt}),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace quilmora

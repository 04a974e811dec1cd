#pragma once
// Waits a build with the tests lets a test shorten. An end-to-end test runs
// the real programs, whose timers and time-outs last as long as at a store
// (the guardian's minute, a post's 30 s); a build with the tests
// (QUILMORA_TEST_TIMINGS, defined only when the tests are built) reads a
// shorter value from the program's environment, and every other build
// ignores the variable, so a release program always waits as it should.

#include <optional>

namespace quilmora::common {

// The whole number above zero held by the environment variable `name`, in a
// build with the tests; none when the variable is unset, is not such a
// number, or the build has no tests.
std::optional<long> test_timing(const char* name);

}  // namespace quilmora::common

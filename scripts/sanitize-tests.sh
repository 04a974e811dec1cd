#!/bin/sh
# Builds the project a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR), apart from
# the normal build, and runs its test suite there, all but the slow tests. A
# finding ends the program that made it with an error, whether a test program
# or a program a test started (quilmora-sync, quilmora-testservice); every
# report is also
# written under sanitizer-reports/ of that build, and any report there fails
# this script.
# CTEST_JUNIT, when set, names the JUnit file its ctest writes (the test
# command's summary reads it).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
REPORTS="$BUILD/sanitizer-reports"
. "$ROOT/scripts/lib/test-jobs.sh"

# The window programs and the benchmarks are not part of this build.
cmake -S "$ROOT" --preset asan -B "$BUILD" >/dev/null

rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$REPORTS/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$REPORTS/ubsan"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan-suppressions.txt:print_suppressions=0"

# The build runs each test program once to list its tests.
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
status=0
# The tests labelled slow are left out: they wait on the guardian's rhythm and
# on time-outs, and the rest of the suite runs the same code under the
# sanitizers.
ctest --output-on-failure --timeout 600 -j "$(test_jobs)" -LE slow ${CTEST_JUNIT:+--output-junit "$CTEST_JUNIT"} ||
    status=$?
if [ -n "$(ls -A "$REPORTS")" ]; then
    echo "sanitize-tests: sanitizer reports:" >&2
    for report in "$REPORTS"/*; do
        echo "== $report" >&2
        cat "$report" >&2
    done
    exit 1
fi
exit "$status"

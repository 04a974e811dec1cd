#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang into build-fuzz/ (or
# $FUZZ_BUILD_DIR), apart from the normal build, and runs each one for
# FUZZ_SECONDS seconds (30 by default) as the tests of that build. Prints one
# line per target: its runs, executions per second and corpus. Arguments go
# to ctest: `FUZZ_SECONDS=600 scripts/fuzz.sh -R payment_text` runs one target.
# CTEST_JUNIT, when set, names the JUnit file its ctest writes (the test
# command's summary reads it).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-30}"
export FUZZ_SECONDS="$SECONDS_EACH"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
export UBSAN_OPTIONS="print_stacktrace=1"
# The window programs are not part of this build.
cmake -S "$ROOT" --preset fuzz -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target fuzzers
cd "$BUILD"
rm -f fuzz/work/*/summary.txt
ctest --output-on-failure -j "$(nproc)" --timeout "$((SECONDS_EACH + 600))" ${CTEST_JUNIT:+--output-junit "$CTEST_JUNIT"} "$@"
cat fuzz/work/*/summary.txt

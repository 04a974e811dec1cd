#!/bin/sh
# The fast tier of the tests: installs what is missing (scripts/install-deps.sh),
# builds into build/ (or $BUILD_DIR; scripts/build.sh) and runs the unit tests
# and the component tests against the local Firebird test server: every test
# but those labelled e2e, faults, windows, package or slow (the labels are
# listed in cmake/QuilmoraTestLabels.cmake). Arguments are passed on to ctest
# (e.g. -R ShellTest). Works on a fresh Debian 12 machine as root. Says how
# long the build and the tests took.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/test-jobs.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR

"$ROOT/scripts/install-deps.sh" fast
started=$(date +%s)
"$ROOT/scripts/build.sh"
built=$(date +%s)
echo "test-fast.sh: build took $((built - started)) s"
cd "$BUILD_DIR"
status=0
ctest --output-on-failure --timeout 600 -j "$(test_jobs)" -LE 'e2e|faults|windows|package|slow' "$@" || status=$?
echo "test-fast.sh: tests took $(($(date +%s) - built)) s"
exit "$status"

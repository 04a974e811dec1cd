#!/bin/sh
# The README's test command: installs what is missing, builds, and runs the
# whole test suite (every label, the Debian package's test included; the fast
# tier alone is scripts/test-fast.sh); then the same suite again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize-tests.sh), then every fuzz target for FUZZ_SECONDS seconds
# (30 by default; scripts/fuzz.sh); then a Release build of the programs
# alone, and the Windows cross build with its tests under Wine
# (scripts/windows-tests.sh), whose libraries are built from the start
# beside the rest. Works on a fresh Debian 12 machine as root.
# A failed step does not stop the later ones; the command ends with a table
# of every step (its tests run, passed, failed and skipped, and its time) and
# fails when any step failed.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
SUMMARY_DIR="$(mktemp -d)"
trap 'rm -rf "$SUMMARY_DIR"' EXIT
. "$ROOT/scripts/lib/test-summary.sh"

# Every test, the Debian package's included (which installs and purges the
# package on this machine); the build folder is configured without that test
# again afterwards, so that a plain ctest there leaves the system's packages
# alone.
suite() {
    "$ROOT/scripts/build.sh" -DQUILMORA_PACKAGE_TEST=ON
    status=0
    (cd "$BUILD_DIR" && ctest --output-on-failure --timeout 600 -j "$(nproc)" --output-junit "$CTEST_JUNIT") ||
        status=$?
    cmake -S "$ROOT" -B "$BUILD_DIR" -DQUILMORA_PACKAGE_TEST=OFF >/dev/null
    return "$status"
}

# The programs as a store gets them: optimized, without the tests.
release_programs() {
    cmake -S "$ROOT" --preset release >/dev/null
    cmake --build "$ROOT/build-release" -j "$(nproc)"
}

# The Windows libraries built from Debian's sources (scripts/windows-deps.sh)
# take long on an empty cache, Qt above all (about 70 CPU minutes). They are
# built first, at the lowest priority, beside the Linux steps, whose tests
# mostly wait on timers, processes and the network; the Windows step waits
# for them. With a warm cache this takes a moment and downloads nothing.
WINDOWS_DEPS_LOG="$SUMMARY_DIR/windows-deps.log"
start_windows_deps() {
    nice -n 19 "$ROOT/scripts/windows-deps.sh" >"$WINDOWS_DEPS_LOG" 2>&1 &
    WINDOWS_DEPS_PID=$!
}
wait_for_windows_deps() {
    status=0
    wait "$WINDOWS_DEPS_PID" || status=$?
    cat "$WINDOWS_DEPS_LOG"
    return "$status"
}

all_started=$(date +%s)
"$ROOT/scripts/install-deps.sh" all
start_windows_deps
failed_steps=0
summary_step "build and test suite" suite || failed_steps=1
summary_step "sanitizer build and test suite" "$ROOT/scripts/sanitize-tests.sh" || failed_steps=1
summary_step "fuzz targets" "$ROOT/scripts/fuzz.sh" || failed_steps=1
summary_step "Release build of the programs" release_programs || failed_steps=1
summary_step "Windows libraries (waited for)" wait_for_windows_deps || failed_steps=1
summary_step "Windows cross build and its tests under Wine" "$ROOT/scripts/windows-tests.sh" || failed_steps=1
summary_print "$(($(date +%s) - all_started))"
exit "$failed_steps"

#!/bin/sh
# The suite's own stability: runs the tests that wait on other processes,
# timers and the network again and again, to find those that fail by chance.
#   scripts/stress-tests.sh [-n RUNS] [-w RUNS] [-b]
#   -n RUNS  each test labelled e2e, faults or slow, in build/ (or
#            $BUILD_DIR), up to RUNS times until it fails
#            (ctest --repeat until-fail:RUNS; 10 by default, 0 leaves them out)
#   -w RUNS  the Windows tests under Wine, in build-windows/ (or
#            $WINDOWS_BUILD_DIR), RUNS whole runs in a row, each in a new Wine
#            session as the test command starts them (5 by default, 0 leaves
#            them out)
#   -b       every core kept busy the whole time by a nice'd loop beside the
#            tests, as on a shared machine
# Both build folders must be built (scripts/build.sh, scripts/windows-tests.sh).
# Not part of the test command. Prints every failure with its output and
# ends with one line per part; fails when any test failed.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
WINDOWS_BUILD="${WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
linux_runs=10
windows_runs=5
busy=""
while getopts n:w:b option; do
    case "$option" in
        n) linux_runs="$OPTARG" ;;
        w) windows_runs="$OPTARG" ;;
        b) busy=yes ;;
        *) echo "usage: $0 [-n RUNS] [-w RUNS] [-b]" >&2; exit 2 ;;
    esac
done

LOAD_PIDS=""
WINE_STARTED=""
finish() {
    for pid in $LOAD_PIDS; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$WINE_STARTED" ]; then
        WINEPREFIX="$WINDOWS_BUILD/wine-prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    fi
}
trap finish EXIT
if [ -n "$busy" ]; then
    for _ in $(seq 1 "$(nproc)"); do
        nice -n 19 sh -c 'while :; do :; done' &
        LOAD_PIDS="$LOAD_PIDS $!"
    done
    echo "stress-tests: $(nproc) busy loops at nice 19 beside the tests"
fi

results=""
failed=0
if [ "$linux_runs" -gt 0 ]; then
    started=$(date +%s)
    status=0
    (cd "$BUILD_DIR" && ctest -L 'e2e|faults|slow' --repeat "until-fail:$linux_runs" --output-on-failure \
        --timeout 600 -j "$(nproc)") || status=$?
    [ "$status" -eq 0 ] || failed=1
    results="$results
e2e, faults and slow up to $linux_runs times each: status $status, $(($(date +%s) - started)) s"
fi

if [ "$windows_runs" -gt 0 ]; then
    . "$ROOT/scripts/lib/windows-test-jobs.sh"
    export WINEPREFIX="$WINDOWS_BUILD/wine-prefix"
    unset DISPLAY WAYLAND_DISPLAY
    WINE_STARTED=yes
    run=1
    windows_failures=0
    started=$(date +%s)
    while [ "$run" -le "$windows_runs" ]; do
        echo "stress-tests: Windows run $run of $windows_runs"
        # A new Wine session for every run, as the test command has.
        /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        /usr/lib/wine/wineserver64 -w 2>/dev/null || true
        (cd "$WINDOWS_BUILD" && ctest --output-on-failure --timeout 600 -j "$(windows_test_jobs)") ||
            windows_failures=$((windows_failures + 1))
        run=$((run + 1))
    done
    [ "$windows_failures" -eq 0 ] || failed=1
    results="$results
Windows tests, $windows_runs whole runs: $windows_failures runs with a failure, $(($(date +%s) - started)) s"
fi

echo
echo "== stress-tests${busy:+ (busy machine)}:$results"
exit "$failed"

#!/bin/sh
# The Windows side of the test command: prepares the Windows libraries
# (scripts/windows-deps.sh), configures build-windows/ (or
# $WINDOWS_BUILD_DIR) with the mingw-w64 toolchain file, builds it in Release
# and runs its tests under Wine through its own ctest, in the build folder's
# own Wine prefix; that prefix's Wine session is ended at the end, whatever
# happened. Says how long it took.
# CTEST_JUNIT, when set, names the JUnit file its ctest writes (the test
# command's summary reads it).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
started=$(date +%s)

# The prefix that cmake/wine-run.sh runs the tests in. Wine stays off any
# display: the tests are console programs.
export WINEPREFIX="$BUILD/wine-prefix"
unset DISPLAY WAYLAND_DISPLAY
finish() {
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    # A test ended from outside (its time limit) may leave its own Wine
    # session (cmake/wine-own-session.sh) behind.
    for own in "$WINEPREFIX".own.*; do
        [ -d "$own" ] || continue
        WINEPREFIX="$own" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        rm -rf "$own" "$own.lock" "$own.display"
    done
    echo "windows-tests: took $(($(date +%s) - started)) s"
}
trap finish EXIT

"$ROOT/scripts/install-deps.sh" windows
"$ROOT/scripts/windows-deps.sh"
# The setup and the programs are signed with a throwaway certificate of the
# build folder's own, which only the setup's test trusts.
"$ROOT/scripts/windows-signing-cert.sh" "$BUILD/signing"
cmake -S "$ROOT" --preset windows -B "$BUILD" -DQUILMORA_SIGN_PFX="$BUILD/signing/signing.pfx" \
    -DQUILMORA_SIGN_PASSWORD_FILE="$BUILD/signing/password" -DQUILMORA_SIGN_CA="$BUILD/signing/ca.pem" >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
. "$ROOT/scripts/lib/windows-test-jobs.sh"
ctest --output-on-failure --timeout 600 -j "$(windows_test_jobs)" ${CTEST_JUNIT:+--output-junit "$CTEST_JUNIT"}

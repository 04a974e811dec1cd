#!/bin/sh
# wine-run.sh WINEPREFIX PROGRAM [ARGUMENT...]
# Runs a Windows program of the cross build under 64-bit Wine in the given
# Wine prefix (the build folder's own, made on first use), with Wine's own
# messages off, and exits with the program's exit status. The toolchain file
# names it as the build's emulator, so ctest runs the Windows tests with it.
set -eu
WINEPREFIX="$1"
shift
# A test that counts and ends processes by name runs in a Wine session of its
# own instead (QUILMORA_WINE_SESSION=own or own-display in its ENVIRONMENT).
case "${QUILMORA_WINE_SESSION:-}" in
own | own-display) exec "$(dirname "$0")/wine-own-session.sh" "$WINEPREFIX" "$@" ;;
esac
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# The first program of a Wine session starts Wine's own background programs
# (services.exe and others), which keep the standard streams they inherit
# open while the session lasts; ctest would wait for those to close. So the
# session is started here, its background programs on /dev/null, before the
# program runs, and kept for the programs after it (a test under Wine then
# takes a fraction of a second instead of more than one). The session lasts
# until `WINEPREFIX=... wineserver -k`, which scripts/windows-tests.sh runs
# at its end. Tests started side by side wait here until the first of them
# has started the session; none may start it behind its back.
# The session's programs outlive this script: they must not keep the lock.
(
    flock 9
    if /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1 9>&-; then
        setarch "$(uname -m)" -R /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"
# Debian's Wine has no preloader, which elsewhere reserves the addresses a
# Windows process needs (the shared user data at 0x7ffe0000 among them)
# before anything else is mapped. Without it, a randomly placed mapping of
# Linux's own takes one of them now and then, and the program (or a program
# it starts) fails before its first instruction with "failed to map the
# shared user data" (c0000018). The address layout of every Wine process of
# the tests is therefore fixed (setarch -R, inherited by the processes they
# start): the same on every run. Debian's wine launcher looks for the 32-bit
# loader first; the programs are 64-bit only.
exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"

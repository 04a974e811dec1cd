#!/bin/sh
# wine-desktop.sh WINEPREFIX DESKTOP_TOOL
# Starts the desktop of the Wine session that the tests share in WINEPREFIX
# (the session itself too, through cmake/wine-run.sh, when none runs) and
# holds it until the session ends, through `DESKTOP_TOOL hold`
# (quilmora-test-desktop.exe). The Windows tests require it as the CTest
# fixture wine_desktop.
#
# Why: Wine starts its desktop process (explorer.exe /desktop) when a program
# first needs the desktop, and hands it that program's standard error. Started
# by a test program, the desktop process kept that test's output pipe open
# after the test had ended, for as long as any program still ran on the
# desktop: ctest waited on the pipe, and the test ended minutes late, or hit
# its time limit while a program of a later test still ran. Started here, its
# streams lead nowhere, and it runs until the session ends (wineserver -k).
#
# A desktop holder that still runs in the session from an earlier run is
# kept; otherwise the holder is started and this script waits until it
# holds the desktop.
set -eu
WINEPREFIX="$1"
TOOL="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
HOLDER="$WINEPREFIX.desktop"

if [ -f "$HOLDER.pid" ] && grep -q quilmora-test-desktop "/proc/$(cat "$HOLDER.pid")/cmdline" 2>/dev/null; then
    echo "wine-desktop: the session's desktop is held already"
    exit 0
fi
: >"$HOLDER.out"
# The holder's streams lead to no pipe of ctest's; wine-run.sh runs it in
# the same process (exec), so $! is the holder itself.
"$HERE/wine-run.sh" "$WINEPREFIX" "$TOOL" hold </dev/null >"$HOLDER.out" 2>/dev/null &
echo $! >"$HOLDER.pid"
tries=0
until grep -q held "$HOLDER.out"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$(cat "$HOLDER.pid")" 2>/dev/null; then
        echo "wine-desktop: the session's desktop was not held within 60 s" >&2
        exit 1
    fi
    sleep 0.1
done
echo "wine-desktop: the session's desktop is held"

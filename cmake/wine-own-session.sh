#!/bin/sh
# wine-own-session.sh WINEPREFIX PROGRAM [ARGUMENT...]
# Runs a Windows test program through cmake/wine-run.sh in a Wine prefix of
# its own, made for this run and removed after it. cmake/wine-run.sh comes
# here for a test whose ENVIRONMENT sets QUILMORA_WINE_SESSION=own: the
# guardian counts and ends the synchronizer by its executable's name, and
# under Wine "every process" means every process of the Wine prefix (one
# wineserver and what it runs), so each such test has one of its own, where
# it sees only its own processes; the program learns it from
# QUILMORA_OWN_WINE_PREFIX. With QUILMORA_WINE_SESSION=own-display it runs
# on a virtual X server of its own as well (Wine draws its windows there with
# Qt's windows platform), started before the session, as a session started
# without a display would draw on none afterwards.
#
# The prefix is a copy of a template beside WINEPREFIX ("WINEPREFIX.template",
# made once by wineboot and never run afterwards), its files hard links but
# for those a Wine program writes in place (the registry, the .ini files):
# the copy takes a fraction of a second and next to no room. When the program
# has ended, the prefix's Wine session is ended (wineserver -k, whatever
# still runs in it) and the X server stopped; the exit status is the
# program's.
set -eu
BASE="$1"
shift
HERE="$(cd "$(dirname "$0")" && pwd)"
TEMPLATE="$BASE.template"
WITH_DISPLAY="$([ "$QUILMORA_WINE_SESSION" = own-display ] && echo yes || true)"
unset QUILMORA_WINE_SESSION
export WINEDEBUG="${WINEDEBUG:--all}"

(
    flock 9
    if [ ! -d "$TEMPLATE" ]; then
        rm -rf "$TEMPLATE.tmp"
        # Without Mono and Gecko, which nothing here uses.
        WINEPREFIX="$TEMPLATE.tmp" WINEDLLOVERRIDES="mscoree,mshtml=" \
            setarch "$(uname -m)" -R /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1 9>&-
        WINEPREFIX="$TEMPLATE.tmp" /usr/lib/wine/wineserver64 -w 9>&-
        mv "$TEMPLATE.tmp" "$TEMPLATE"
    fi
) 9>"$TEMPLATE.lock"

OWN="$(mktemp -d "$BASE.own.XXXXXX")"
XVFB=""
finish() {
    WINEPREFIX="$OWN" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    WINEPREFIX="$OWN" /usr/lib/wine/wineserver64 -w 2>/dev/null || true
    if [ -n "$XVFB" ]; then
        kill "$XVFB" 2>/dev/null || true
        wait "$XVFB" 2>/dev/null || true
    fi
    rm -rf "$OWN" "$OWN.lock" "$OWN.display"
}
trap finish EXIT
trap 'exit 143' TERM INT
cp -al "$TEMPLATE/." "$OWN/"
find "$OWN" -type f \( -name '*.reg' -o -name '*.ini' \) -exec sh -c \
    'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
export QUILMORA_OWN_WINE_PREFIX="$OWN"

unset DISPLAY
if [ -n "$WITH_DISPLAY" ]; then
    # Xvfb writes the display number it took once it accepts clients.
    : >"$OWN.display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$OWN.display" </dev/null >/dev/null 2>&1 &
    XVFB=$!
    tries=0
    until [ -s "$OWN.display" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$XVFB" 2>/dev/null; then
            echo "wine-own-session: Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$OWN.display")"
    export DISPLAY
fi

status=0
"$HERE/wine-run.sh" "$OWN" "$@" || status=$?
exit "$status"

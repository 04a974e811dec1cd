#!/bin/bash
# Takes the screenshots of the Windows programs kept in docs/
# (screenshot-windows-*.png), beside those of scripts/screenshots.sh: the
# cross build's QuilmoraAPI.exe with its activity list filled, its settings
# form and its two test pages, and GuardianQuilmora.exe's window.
#
# The programs run under Wine as at a store: in a Wine prefix of the script's
# own, on Wine's own desktop (the "virtual desktop" with its task bar and
# notification area, drawn by Wine as Windows draws its own) on a virtual X
# server (Xvfb), on a computer named KESTRIN (a UTS namespace of its own, so
# the test pages are offered), in a program folder "Loja Sincronização" of
# its own holding the programs, Qt's DLLs and fbclient.dll, and
# configAPI.ini. The ERP is a demo database on the local Firebird test server
# (scripts/firebird-server.sh), reached through fbclient.dll; the service is
# quilmora-testservice.exe serving the store's promotions and a closing
# resend request. Each window is opened as staff open it from the program's
# shortcut: a second start of the program shows the running copy's window.
# The first scheduler tick (posting, closings, promotions, resend requests)
# fills the activity list before the first picture. The guardian, started
# last in the same folder, finds the synchronizer running and supervises it.
#
# Debian's Wine does not find the fonts of fonts-wine by itself; the prefix
# gets them in C:\windows\Fonts, as a Windows has its own: Tahoma, which the
# synchronizer's forms ask for, MS Sans Serif (the guardian's) and Marlett
# (the caption buttons). The clicks and waits go through
# quilmora-test-desktop.exe (tests/support/desktop_tool.cpp), which finds the
# windows by their titles.
# Needs root (for the namespace); installs and builds what is missing.
set -euo pipefail

if [ "${QUILMORA_SCREENSHOTS_AS_KESTRIN:-}" != 1 ]; then
    export QUILMORA_SCREENSHOTS_AS_KESTRIN=1
    exec unshare --uts --fork "$0" "$@"
fi
hostname KESTRIN

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
BUILD="${WINDOWS_BUILD_DIR:-$ROOT/build-windows}"
WORK="$BUILD/screenshots"
STORE="$WORK/Loja Sincronização"
DOCS="$ROOT/docs"
FB_USER=quilmora_test
FB_PASSWORD=quilmora_test_pw
export WINEPREFIX="$WORK/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix is this script's alone: the guardian's by-name ending of the
# synchronizer reaches nothing outside it.
export QUILMORA_OWN_WINE_PREFIX="$WINEPREFIX"
unset DISPLAY

# What runs under Wine ends with the prefix's session; the rest, the last
# first.
PIDS=()
cleanup() {
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[$i]}" 2>/dev/null || true
        wait "${PIDS[$i]}" 2>/dev/null || true
    done
}
trap cleanup EXIT

step() { printf '== %s\n' "$*"; }
# 64-bit Wine with the address layout of the tests (cmake/wine-run.sh).
wine() { setarch "$(uname -m)" -R /usr/lib/wine/wine64 "$@"; }
desktop() { wine "$BUILD/tests/support/quilmora-test-desktop.exe" "$@"; }
# A Linux path as Wine's drive Z: names it.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# A window with its frame, cut from the screen, as PNG.
shoot_window() { import -window root -crop "$(desktop frame "$1" | tr -d '\r')" +repage "PNG24:$2"; }
# Opens the window of the program $1 that runs in the store's folder: a second
# start shows it and ends.
open_window() { (cd "$STORE" && wine "./$1" 2>>"$WORK/second-starts.log"); }

step "Installing what is missing, building"
"$ROOT/scripts/install-deps.sh" windows
"$ROOT/scripts/windows-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target QuilmoraAPI GuardianQuilmora quilmora-testservice quilmora-test-desktop

step "Demo database on the Firebird test server"
"$ROOT/scripts/firebird-server.sh" start
rm -rf "$WORK"
mkdir -p "$WORK/service" "$STORE"
DB="127.0.0.1:$WORK/erp.fdb"
ISC_USER="$FB_USER" ISC_PASSWORD="$FB_PASSWORD" "$ROOT/scripts/create-erp-database.sh" "$DB"
{
    echo "SET NAMES UTF8;"
    echo "CONNECT '$DB' USER '$FB_USER' PASSWORD '$FB_PASSWORD';"
    "$ROOT/scripts/demo-seed.sh"
} >"$WORK/seed.sql"
isql-fb -q -bail -i "$WORK/seed.sql"

step "Program folder $STORE"
cp "$ROOT/tests/fixtures/service/promociones.txt" "$WORK/service/"
# The service asks for the closing of register 3 two days ago again.
printf '{[{"fecha":"%s","codigoCaja":"3"}]}\n' "$(date -d "2 days ago" +%Y-%m-%d)" \
    >"$WORK/service/solicitudes-cierresDiarios.txt"
cp -r "$BUILD/bin/QuilmoraAPI.exe" "$BUILD/bin/GuardianQuilmora.exe" "$BUILD/bin/"*.dll \
    "$BUILD/bin/platforms" "$BUILD/bin/styles" "$STORE/"

step "Starting Xvfb and Wine's desktop"
: >"$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
done
[ -s "$WORK/display" ] || { echo "screenshots-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$WORK/display")"
wine wineboot -i >"$WORK/wineboot.log" 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
# The desktop and the fonts are taken at the session's start.
/usr/lib/wine/wineserver64 -k
/usr/lib/wine/wineserver64 -w

step "Starting quilmora-testservice.exe"
wine "$BUILD/bin/quilmora-testservice.exe" 0 "$(windows_path "$WORK/service")" \
    >"$WORK/testservice.out" 2>"$WORK/testservice.err" &
disown
PORT=""
for _ in $(seq 1 300); do
    PORT="$(head -n 1 "$WORK/testservice.out" | tr -d '\r' || true)"
    [ -n "$PORT" ] && break
    sleep 0.1
done
[ -n "$PORT" ] || { echo "screenshots-windows: the test service did not start" >&2; exit 1; }

# The demo store's settings, the company code on so the caption names it.
DEMO_DB_USER="$FB_USER" DEMO_DB_PASSWORD="$FB_PASSWORD" write_demo_settings "$STORE/configAPI.ini" "$DB" "$PORT" 4 \
    "chkCodEmpArdeva=SIM" \
    "edtcodempardeva=0"

step "Starting QuilmoraAPI.exe"
(cd "$STORE" && exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 ./QuilmoraAPI.exe) \
    >"$WORK/QuilmoraAPI.log" 2>&1 &
disown
# The first tick comes 10 s after start-up; its last job is the closings'
# resend requests, whose end the activity journal records.
JOURNAL="$STORE/Quilmora/log/Ano$(date +%Y)_$(date +%-m)/Atividade_$(date +%Y%m%d).txt"
for _ in $(seq 1 600); do
    grep -q "Leitura de reenvio-fecha" "$JOURNAL" 2>/dev/null && break
    sleep 0.1
done
grep -q "Leitura de reenvio-fecha" "$JOURNAL" || { echo "screenshots-windows: the first tick did not end" >&2; exit 1; }
open_window QuilmoraAPI.exe
desktop wait "API de comunica"
sleep 1
xdotool mousemove 640 5

step "Main window"
import -window root "PNG24:$DOCS/screenshot-windows-main-window.png"

step "Settings form"
desktop click "API de comunica" 78 23
desktop wait "Configura"
sleep 1
shoot_window "Configura" "$DOCS/screenshot-windows-settings-form.png"
desktop click "Configura" 31 31  # Voltar
sleep 1

step "Test pages"
desktop click "API de comunica" 273 23  # Guia de testes
sleep 1
shoot_window "API de comunica" "$DOCS/screenshot-windows-test-guide.png"
desktop click "API de comunica" 330 58  # the tab "Grades"
# The second promotion (the rows are 21 pixels high in the Windows style),
# its detail, its condition groups, the articles of the first group.
for at in "260 130" "733 80" "733 228" "733 326"; do
    # shellcheck disable=SC2086
    desktop click "API de comunica" $at
    sleep 0.7
done
shoot_window "API de comunica" "$DOCS/screenshot-windows-test-grids.png"

step "Guardian window"
# The synchronizer's window goes away by its close box (Alt+F4).
xdotool key alt+F4
sleep 1
(cd "$STORE" && exec setarch "$(uname -m)" -R /usr/lib/wine/wine64 ./GuardianQuilmora.exe) \
    >"$WORK/GuardianQuilmora.log" 2>&1 &
disown
# The guardian holds its folder's lock once it runs; a second start before
# that would be the running one.
for _ in $(seq 1 200); do
    [ -e "$STORE/GuardianQuilmora.lock" ] && break
    sleep 0.1
done
open_window GuardianQuilmora.exe
desktop wait "Guardian Quilmora"
sleep 1
xdotool mousemove 640 5
import -window root "PNG24:$DOCS/screenshot-windows-guardian-window.png"

step "Done"
cat "$WORK/second-starts.log"
ls -l "$DOCS"/screenshot-windows-*.png

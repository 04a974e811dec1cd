#!/bin/bash
# Takes the screenshots kept in docs/: QuilmoraAPI's main window with its icon
# in the notification area, its settings form and its two test pages, and
# then GuardianQuilmora's window beside it.
#
# The program runs as at a store: under a virtual X server (Xvfb) with a
# window manager (openbox) and a notification area (trayer), on a computer
# named KESTRIN (a UTS namespace of its own, so the test pages are offered),
# with the Tahoma font of Debian's fonts-wine, in a program folder of its own
# ($BUILD_DIR/screenshots) holding the demo ERP database, its configAPI.ini
# and a copy of the program, against the local test service serving the
# store's promotions and a closing resend request. The window is opened by a
# double click on the icon, like staff would; the first scheduler tick
# (posting, promotions, resend requests) fills the activity list before the
# first picture. The guardian, started last in the same folder, finds the
# synchronizer running and supervises it; its window too is opened from its
# icon.
# Needs root (for the namespaces); installs and builds what is missing.
set -euo pipefail

# The whole session runs on a computer named KESTRIN: the program, and the
# window manager, which would otherwise name the foreign host in the title.
# It also runs in a PID namespace of its own, where the guardian sees and ends
# only this session's QuilmoraAPI, never one that runs elsewhere on the
# machine; everything in it ends with the script.
if [ "${QUILMORA_SCREENSHOTS_AS_KESTRIN:-}" != 1 ]; then
    export QUILMORA_SCREENSHOTS_AS_KESTRIN=1
    exec unshare --uts --pid --fork --mount-proc --kill-child "$0" "$@"
fi
hostname KESTRIN

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
WORK="$BUILD_DIR/screenshots"
DOCS="$ROOT/docs"
DISPLAY_NUMBER="${SCREENSHOT_DISPLAY:-:97}"
export DISPLAY="$DISPLAY_NUMBER"
# The demo database is opened by the embedded Firebird engine. Its shared
# memory (lock tables, user mapping, trace) lives in one folder for every
# engine on the machine, the Firebird server's included, and names its owners
# by process id; seen from this PID namespace those ids are wrong, and sharing
# it deadlocks the server. This session's engines get a folder of their own.
export FIREBIRD_LOCK="$WORK.firebird-lock"
rm -rf "$FIREBIRD_LOCK"
mkdir -p "$FIREBIRD_LOCK"

PIDS=()
# Ends what the script started, the last first. QuilmoraAPI may outlive a
# SIGTERM (the embedded Firebird engine takes that signal over once it has
# opened the database): what has not ended after 5 s is killed.
running() {
    local state
    state="$(ps -o stat= -p "$1" 2>/dev/null)" || return 1
    [ "${state:0:1}" != Z ]
}
cleanup() {
    local i pid
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        pid="${PIDS[$i]}"
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 1 50); do
            running "$pid" || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

step() { printf '== %s\n' "$*"; }

# Waits up to 20 s for a window whose title matches $1; prints its id.
wait_for_window() {
    local id
    for _ in $(seq 1 200); do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "screenshots: no window '$1' appeared" >&2
    return 1
}

# Clicks at x, y of a window's client area.
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.7
}

# Double-clicks the middle of a window, as staff double-click an icon.
double_click_middle() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 80 1
}

# A window with its frame, as PNG.
shoot_window() { import -frame -window "$1" "PNG24:$2"; }

step "Installing what is missing, building"
"$ROOT/scripts/install-deps.sh" all
"$ROOT/scripts/build.sh"

step "Program folder $WORK"
rm -rf "$WORK"
mkdir -p "$WORK/service"
"$ROOT/scripts/create-erp-database.sh" "$WORK/erp.fdb"
{
    echo "SET NAMES UTF8;"
    echo "CONNECT '$WORK/erp.fdb';"
    "$ROOT/scripts/demo-seed.sh"
} >"$WORK/seed.sql"
isql-fb -q -bail -i "$WORK/seed.sql"
cp "$ROOT/tests/fixtures/service/promociones.txt" "$WORK/service/"
# The service asks for the closing of register 3 two days ago again.
printf '{[{"fecha":"%s","codigoCaja":"3"}]}\n' "$(date -d "2 days ago" +%Y-%m-%d)" \
    >"$WORK/service/solicitudes-cierresDiarios.txt"
cp "$BUILD_DIR/bin/QuilmoraAPI" "$BUILD_DIR/bin/GuardianQuilmora" "$WORK/"

step "Starting quilmora-testservice"
"$BUILD_DIR/bin/quilmora-testservice" 0 "$WORK/service" >"$WORK/testservice.out" 2>"$WORK/testservice.err" &
PIDS+=($!)
PORT=""
for _ in $(seq 1 100); do
    PORT="$(head -n 1 "$WORK/testservice.out" || true)"
    [ -n "$PORT" ] && break
    sleep 0.1
done
[ -n "$PORT" ] || { echo "screenshots: the test service did not start" >&2; exit 1; }

# The demo store's settings, the company code on so the caption names it.
write_demo_settings "$WORK/configAPI.ini" "$WORK/erp.fdb" "$PORT" 4 \
    "chkCodEmpArdeva=SIM" \
    "edtcodempardeva=0"

# The windows' font, Tahoma, is the one fonts-wine ships in its own folder.
cat >"$WORK/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>/usr/share/wine/fonts</dir>
</fontconfig>
CONF
export FONTCONFIG_FILE="$WORK/fonts.conf"

step "Starting Xvfb, openbox and trayer on $DISPLAY"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
trayer --edge top --align right --widthtype request --height 28 --SetDockType true \
    --transparent false --tint 0x404040 >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)
sleep 2

step "Starting QuilmoraAPI"
"$WORK/QuilmoraAPI" >"$WORK/QuilmoraAPI.log" 2>&1 &
PIDS+=($!)
sleep 3

# The icon sits alone in the notification area: a double click on it opens
# the window.
TRAY="$(xdotool search --onlyvisible --class trayer | head -n 1)"
double_click_middle "$TRAY"
MAIN="$(wait_for_window "API de comunica")"
# The first tick comes 10 s after start-up; the posting and the promotions
# take a few seconds more.
sleep 14
xdotool mousemove 5 790

step "Main window"
import -window root "PNG24:$DOCS/screenshot-main-window.png"

step "Settings form"
click_at "$MAIN" 78 23
FORM="$(wait_for_window "Configura")"
shoot_window "$FORM" "$DOCS/screenshot-settings-form.png"
click_at "$FORM" 31 31  # Voltar
sleep 1

step "Test pages"
click_at "$MAIN" 273 23  # Guia de testes
shoot_window "$MAIN" "$DOCS/screenshot-test-guide.png"
click_at "$MAIN" 330 58  # the tab "Grades"
# The second promotion, its detail, its condition groups, the articles of
# the first group.
click_at "$MAIN" 260 113  # grid1, second row
click_at "$MAIN" 733 80   # Button2
click_at "$MAIN" 733 228  # Button3
click_at "$MAIN" 733 326  # Button8
shoot_window "$MAIN" "$DOCS/screenshot-test-grids.png"

step "Guardian window"
# The synchronizer's window goes away by its close box (openbox's Alt+F4).
xdotool windowactivate --sync "$MAIN" key alt+F4
sleep 1
"$WORK/GuardianQuilmora" >"$WORK/GuardianQuilmora.log" 2>&1 &
PIDS+=($!)
sleep 3
# Its icon is the guardian's own window in the notification area.
ICON="$(xdotool search --onlyvisible --classname GuardianQuilmora | head -n 1)"
double_click_middle "$ICON"
wait_for_window "Guardian Quilmora" >/dev/null
sleep 1
xdotool mousemove 5 790
import -window root "PNG24:$DOCS/screenshot-guardian-window.png"

step "Done"
ls -l "$DOCS"/screenshot-*.png

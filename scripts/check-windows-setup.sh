#!/bin/sh
# check-windows-setup.sh BUILD_DIR SLEEPER [CA]
# The Windows setup of the cross build BUILD_DIR, silently, under Wine, in a
# Wine prefix of its own (BUILD_DIR/setup/test/wine-prefix, made anew each
# run), as a store's installer would run it: installs
# Quilmora-<version>-setup.exe into "C:\Loja Sincronização", checks its files,
# its entry of the installed-programs list, the log-on start and the
# shortcuts; starts a new Wine session, which starts the guardian from the
# log-on entry (on Qt's offscreen platform, with its real rhythm), and waits
# until QuilmoraAPI.exe, started by the guardian, has posted the store's
# waiting receipts from a database on the Firebird test server
# (scripts/firebird-server.sh) to quilmora-testservice.exe, written their
# states back and answered the guardian's ping; installs
# the next version (BUILD_DIR/setup/next) over it while both run and while a
# program of the same name runs from another folder (SLEEPER, the test
# programs' stand-in, copied there); checks that the settings and a log are
# byte for byte the same, that only the folder's programs were ended and
# that the guardian runs again; checks that the older setup refuses to
# replace the newer one and that a setup for another folder refuses too;
# uninstalls, and checks that the settings and logs are all that is left.
# With CA, the certificate authority of the build's signing certificate, the
# setups and the installed programs' signatures are verified against it
# (osslsigncode verify).
# The test windows_setup of the cross build (cmake/QuilmoraSetup.cmake). The
# prefix's Wine session is ended at the end, whatever happened.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
BUILD="$(cd "$1" && pwd)"
SLEEPER="$2"
CA="${3:-}"
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
SETUP="$BUILD/Quilmora-$VERSION-setup.exe"
NEXT_SETUP="$(ls "$BUILD"/setup/next/Quilmora-*-setup.exe)"
NEXT_VERSION="$(basename "$NEXT_SETUP" | sed 's/^Quilmora-\(.*\)-setup\.exe$/\1/')"
STAGE="$BUILD/setup/stage/bin"
WORK="$BUILD/setup/test"

rm -rf "$WORK"
mkdir -p "$WORK"
export WINEPREFIX="$WORK/wine-prefix"
export WINEDEBUG=-all
# The shortcuts stay inside the prefix: no menu entries of the Linux desktop.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
# Accented paths on Wine's command lines are UTF-8.
export LC_ALL=C.UTF-8
# Qt's platform inside Wine (Wine hands WINEQT_* to Windows programs as QT_*).
export WINEQT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY
started=$(date +%s)
step_started=$started
SERVICE_PID=""
finish() {
    status=$?
    /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    # The service runs in the tests' shared Wine session, which outlives
    # this script. SIGKILL: a Wine process takes SIGTERM as the end of the
    # one thread it lands on, and the service's other threads went on
    # serving, on the session's desktop, after the test had passed.
    if [ -n "$SERVICE_PID" ]; then
        kill -KILL "$SERVICE_PID" 2>/dev/null || true
        wait "$SERVICE_PID" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ]; then
        echo "check-windows-setup: every step passed in $(($(date +%s) - started)) s"
    else
        echo "check-windows-setup: failed after $(($(date +%s) - started)) s" >&2
    fi
}
trap finish EXIT

fail() {
    echo "check-windows-setup: $*" >&2
    exit 1
}
# Ends a step: its outcome and time.
passed() {
    now=$(date +%s)
    echo "check-windows-setup: $* ($((now - step_started)) s)"
    step_started=$now
}
wine_run() { "$ROOT/cmake/wine-run.sh" "$WINEPREFIX" "$@"; }
# Runs the setup or uninstaller $1 (a Windows path without blanks) with the
# arguments $2 as a command prompt does: NSIS reads /D= and _?= unquoted, up
# to the end of its command line, which Wine would quote when it holds a
# blank. Its exit status is the program's.
run_setup() { wine_run cmd /c "$1 $2" > "$WORK/setup.log" 2>&1; }

FOLDER_WIN='C:\Loja Sincronização'
FOLDER="$WINEPREFIX/drive_c/Loja Sincronização"
OTHER_WIN='C:\Outra loja'
OTHER="$WINEPREFIX/drive_c/Outra loja"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quilmora'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The values of a registry key, one "name"=value a line (UTF-8, a .reg file's
# escapes kept); nothing when the key does not exist.
registry() {
    rm -f "$WORK/key.reg"
    wine_run reg export "$1" 'C:\key.reg' /y > /dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/key.reg" | tr -d '\r' | grep '^"' || true
}
# registry_value KEY NAME: the value NAME of KEY as a .reg file writes it.
registry_value() { registry "$1" | sed -n "s/^\"$2\"=//p"; }
expect_value() {
    actual="$(registry_value "$1" "$2")"
    [ "$actual" = "$3" ] || fail "$1 $2 is [$actual], not [$3]"
}

# The running Windows processes of the prefix: "pid name" a line.
processes() {
    wine_run winedbg --command "info process" 2>/dev/null | tr -d '\r' |
        sed -n "s/^[ =]*\([0-9a-f]\{8\}\) *[0-9]* *\(\\\\_ \)\?'\(.*\)'\$/\1 \3/p"
}
pids_of() { processes | awk -v name="$1" '$2 == name { print $1 }'; }
# Whether the process $1 (a pid of `processes`) still runs the program $2: a
# pid Wine has handed out again names another program.
runs() { processes | awk -v pid="$1" -v name="$2" '$1 == pid && $2 == name { found = 1 } END { exit !found }'; }

# Waits, a tenth of a second at a time, at most $1 seconds, for the shell
# condition $2.
wait_for() {
    deadline=$(($(date +%s) + $1))
    until eval "$2"; do
        [ "$(date +%s)" -le "$deadline" ] || return 1
        sleep 0.1
    done
}

# The files of a folder, relative, sorted.
files_of() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
# The installed programs are the setup's files, byte for byte, and its
# uninstaller, and nothing else of the setup's is missing.
check_installed_files() {
    (files_of "$STAGE"; echo desinstalar.exe) | LC_ALL=C sort > "$WORK/expected-files"
    files_of "$FOLDER" | grep -v -e '^configAPI\.ini$' -e '^Quilmora/log/' -e '^test-ping\.txt$' \
        -e '^resp-ping\.txt$' -e '\.lock$' -e '\.show$' > "$WORK/installed-files" || true
    diff -u "$WORK/expected-files" "$WORK/installed-files" || fail "the installed files are not the setup's"
    files_of "$STAGE" | while read -r file; do
        cmp -s "$STAGE/$file" "$FOLDER/$file" || fail "$file is not the one the setup carries"
    done
}

verify_signature() {
    [ -n "$CA" ] || return 0
    osslsigncode verify -CAfile "$CA" -in "$1" > "$WORK/verify.log" 2>&1 ||
        { cat "$WORK/verify.log" >&2; fail "the signature of $1 does not verify"; }
}

# The guardian and the synchronizer answer: the guardian writes its request,
# the synchronizer takes it and leaves its answer. With the real rhythm the
# request comes at the guardian's first tick (10 s), the answer at the
# synchronizer's ping timer (20 s); the guardian would take the answer a
# minute after its request.
wait_for_ping_answer() {
    wait_for 90 '[ -e "$FOLDER/test-ping.txt" ] || [ -e "$FOLDER/resp-ping.txt" ]' ||
        fail "the guardian wrote no ping request"
    wait_for 90 '[ ! -e "$FOLDER/test-ping.txt" ] && [ -e "$FOLDER/resp-ping.txt" ]' ||
        fail "QuilmoraAPI.exe did not answer the guardian's ping"
    [ -z "$(find "$FOLDER" -maxdepth 1 -name 'Restart_em_*')" ] || fail "the guardian restarted the synchronizer"
}

# 1. The setups are signed.
if [ -n "$CA" ]; then
    verify_signature "$SETUP"
    verify_signature "$NEXT_SETUP"
    verify_signature "$BUILD/setup/quilmora-end-programs.exe"
    passed "1 the setups and quilmora-end-programs.exe are signed: verified against the build's authority"
else
    passed "1 signatures: none to verify (the build signs with no certificate)"
fi

# 2. A fresh install into an accented folder.
mkdir -p "$WINEPREFIX/drive_c/setups"
cp "$SETUP" "$NEXT_SETUP" "$WINEPREFIX/drive_c/setups/"
SETUP="C:\\setups\\$(basename "$SETUP")"
NEXT_SETUP="C:\\setups\\$(basename "$NEXT_SETUP")"
run_setup "$SETUP" "/S /D=$FOLDER_WIN" || fail "the setup exited $?"
check_installed_files
expect_value "$UNINSTALL_KEY" DisplayName '"Quilmora"'
expect_value "$UNINSTALL_KEY" DisplayVersion "\"$VERSION\""
expect_value "$UNINSTALL_KEY" Publisher '"Quilmora"'
expect_value "$UNINSTALL_KEY" InstallLocation '"C:\\Loja Sincronização"'
expect_value "$UNINSTALL_KEY" UninstallString '"\"C:\\Loja Sincronização\\desinstalar.exe\""'
size_kb=$(( ($(find "$STAGE" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }') + 1023) / 1024 ))
expect_value "$UNINSTALL_KEY" EstimatedSize "$(printf 'dword:%08x' "$size_kb")"
expect_value "$RUN_KEY" GuardianQuilmora '"\"C:\\Loja Sincronização\\GuardianQuilmora.exe\""'
SHORTCUTS="$(find "$WINEPREFIX/drive_c/users" -type d -path '*/Start Menu/Programs/Quilmora')"
[ -f "$SHORTCUTS/Guardian Quilmora.lnk" ] && [ -f "$SHORTCUTS/Quilmora API.lnk" ] ||
    fail "the Start-menu shortcuts are missing"
for file in GuardianQuilmora.exe QuilmoraAPI.exe quilmora-sync.exe fbclient.dll desinstalar.exe; do
    verify_signature "$FOLDER/$file"
done
passed "2 installed into $FOLDER_WIN: its $(wc -l < "$WORK/installed-files") files the setup's, the" \
    "installed-programs entry ($VERSION, $size_kb KB), the log-on start, the shortcuts; programs signed"

# 3. The store's ERP, a database on the Firebird test server with the demo
# store's receipts waiting, the service's stand-in, and the store's settings,
# their passwords protected by the installed quilmora-sync, and a log of an
# earlier month, which no program writes again. The last closing is
# yesterday's: no closing is due, so no program rewrites the settings that
# the upgrade and the uninstaller must keep. The stand-in runs in the
# Wine prefix of the build's tests, whose session outlives this prefix's
# log-offs.
"$ROOT/scripts/firebird-server.sh" start > /dev/null
DB="127.0.0.1:$WORK/erp.fdb"
ISC_USER=quilmora_test ISC_PASSWORD=quilmora_test_pw "$ROOT/scripts/create-erp-database.sh" "$DB"
{
    echo "SET NAMES UTF8;"
    echo "CONNECT '$DB' USER 'quilmora_test' PASSWORD 'quilmora_test_pw';"
    "$ROOT/scripts/demo-seed.sh"
} > "$WORK/seed.sql"
isql-fb -q -bail -i "$WORK/seed.sql"
# The receipts that wait: what the posting must leave accepted.
erp_count() {
    printf "CONNECT '%s' USER 'quilmora_test' PASSWORD 'quilmora_test_pw';\nSELECT 'n=' || COUNT(*) FROM %s;\n" \
        "$DB" "$1" | isql-fb -q | sed -n 's/^ *n=\([0-9]*\).*/\1/p'
}
receipts="$(erp_count cupom_fiscal)"
[ "$receipts" -gt 0 ] || fail "the demo store has no receipts"
mkdir -p "$WORK/service"
"$ROOT/cmake/wine-run.sh" "$BUILD/wine-prefix" "$BUILD/bin/quilmora-testservice.exe" 0 \
    "Z:$(printf '%s' "$WORK/service" | tr / '\\')" > "$WORK/service.out" 2> "$WORK/service.err" &
SERVICE_PID=$!
wait_for 60 '[ -n "$(head -n 1 "$WORK/service.out" | tr -d "\r")" ]' ||
    { cat "$WORK/service.err" >&2; fail "quilmora-testservice.exe did not start"; }
PORT="$(head -n 1 "$WORK/service.out" | tr -d '\r')"
DEMO_DB_USER=quilmora_test DEMO_DB_PASSWORD=quilmora_test_pw write_demo_settings "$FOLDER/configAPI.ini" "$DB" \
    "$PORT" 1 "chkGetPromo=NAO"
wine_run "$FOLDER_WIN\\quilmora-sync.exe" --protect-passwords > "$WORK/protect.log" 2>&1 ||
    { cat "$WORK/protect.log" >&2; fail "quilmora-sync --protect-passwords failed"; }
grep -q '^SENHA=DPAPI1:' "$FOLDER/configAPI.ini" && grep -q '^SENHABD=DPAPI1:' "$FOLDER/configAPI.ini" ||
    fail "the passwords were not protected"
LOG="Quilmora/log/Ano2024_1/LogErro_15012024.txt"
mkdir -p "$FOLDER/$(dirname "$LOG")"
printf 'Erro de teste em 15/01/2024\r\n' > "$FOLDER/$LOG"
cp "$FOLDER/configAPI.ini" "$WORK/configAPI.ini"
cp "$FOLDER/$LOG" "$WORK/log.txt"
passed "3 the store's ERP on the Firebird server ($receipts receipts waiting), the service's stand-in on port" \
    "$PORT, the store's settings (passwords protected by the installed quilmora-sync) and a log put in place"

# 4. A log-on. The Wine session ends, as the user's session does at a
# log-off, with every program in it (a guardian Wine may have started from
# the new Run value among them), and a new one starts: Wine, like Windows,
# runs the user's Run entries when a session starts. The guardian started so
# starts QuilmoraAPI.exe, which answers its ping.
run_value="$(registry_value "$RUN_KEY" GuardianQuilmora)"
[ "$run_value" = '"\"C:\\Loja Sincronização\\GuardianQuilmora.exe\""' ] || fail "the log-on start is [$run_value]"
/usr/lib/wine/wineserver64 -k
/usr/lib/wine/wineserver64 -w
rm -f "$FOLDER/test-ping.txt" "$FOLDER/resp-ping.txt"
wine_run cmd /c exit < /dev/null > /dev/null 2>&1
wait_for_ping_answer
guardian="$(pids_of GuardianQuilmora.exe)"
synchronizer="$(pids_of QuilmoraAPI.exe)"
[ -n "$guardian" ] && [ -n "$synchronizer" ] || fail "the guardian or the synchronizer does not run"
# Its first tick, ten seconds after its start, posts every waiting receipt.
wait_for 120 '[ "$(erp_count "cupom_fiscal WHERE sinc_quilmora = 2")" -eq "$receipts" ]' ||
    fail "QuilmoraAPI.exe did not post the waiting receipts: $(erp_count "cupom_fiscal WHERE sinc_quilmora = 2")" \
        "of $receipts accepted"
posts="$(grep -c '"method":"POST"' "$WORK/service/journal.jsonl" || true)"
[ "$posts" -ge "$receipts" ] || fail "the service's stand-in got $posts posts for $receipts receipts"
passed "4 at a new session's start the guardian started from the Run entry (pid $guardian), and the" \
    "QuilmoraAPI.exe it started ($synchronizer) answered its ping and posted the $receipts waiting receipts" \
    "($posts posts), every one written back as accepted"

# 5. A program of the same name in another folder.
mkdir -p "$OTHER"
cp "$SLEEPER" "$OTHER/GuardianQuilmora.exe"
wine_run "$OTHER_WIN\\GuardianQuilmora.exe" < /dev/null > /dev/null 2>&1 &
wait_for 30 '[ -s "$OTHER/GuardianQuilmora.exe.started" ]' || fail "the other folder's program did not start"
other="$(pids_of GuardianQuilmora.exe | grep -v -x -e "$guardian" || true)"
[ -n "$other" ] || fail "the other folder's program is not listed"
passed "5 a GuardianQuilmora.exe of another folder runs ($other)"

# 6. The next version over it, while the programs run.
rm -f "$FOLDER/test-ping.txt" "$FOLDER/resp-ping.txt"
run_setup "$NEXT_SETUP" /S || fail "the upgrade exited $?"
runs "$guardian" GuardianQuilmora.exe && fail "the upgrade left the old guardian running"
runs "$synchronizer" QuilmoraAPI.exe && fail "the upgrade left the old synchronizer running"
runs "$other" GuardianQuilmora.exe || fail "the upgrade ended the program of another folder"
expect_value "$UNINSTALL_KEY" DisplayVersion "\"$NEXT_VERSION\""
expect_value "$UNINSTALL_KEY" InstallLocation '"C:\\Loja Sincronização"'
check_installed_files
cmp "$WORK/configAPI.ini" "$FOLDER/configAPI.ini" || fail "the upgrade changed the settings"
cmp "$WORK/log.txt" "$FOLDER/$LOG" || fail "the upgrade changed the log"
# The setup started the guardian again, which starts the synchronizer.
wait_for_ping_answer
guardian="$(pids_of GuardianQuilmora.exe | grep -v -x -e "$other" || true)"
[ -n "$guardian" ] || fail "the guardian does not run after the upgrade"
passed "6 $NEXT_VERSION installed over $VERSION: the folder's guardian and synchronizer ended, the other" \
    "folder's program left running, settings and log unchanged, the guardian started again ($guardian) and answered"

# 7. The older setup refuses to replace the newer version, and a setup for
# another folder refuses too; nothing is ended or changed.
status=0
run_setup "$SETUP" /S || status=$?
[ "$status" -eq 2 ] || fail "the older setup over the newer one exited $status, not 2"
status=0
run_setup "$NEXT_SETUP" '/S /D=C:\Outra pasta' || status=$?
[ "$status" -eq 2 ] || fail "the setup for another folder exited $status, not 2"
expect_value "$UNINSTALL_KEY" DisplayVersion "\"$NEXT_VERSION\""
runs "$guardian" GuardianQuilmora.exe || fail "a refused setup ended the guardian"
[ ! -e "$WINEPREFIX/drive_c/Outra pasta" ] || fail "a refused setup made its folder"
check_installed_files
passed "7 the $VERSION setup refused to replace $NEXT_VERSION, a setup for another folder refused (exit 2)"

# 8. The uninstaller, run as it runs itself: a copy of it outside the folder
# with the folder given (_?=), so that its end can be waited for.
mkdir -p "$WINEPREFIX/drive_c/desinstalacao"
cp "$FOLDER/desinstalar.exe" "$WINEPREFIX/drive_c/desinstalacao/"
run_setup 'C:\desinstalacao\desinstalar.exe' "/S _?=$FOLDER_WIN" || fail "the uninstaller exited $?"
runs "$guardian" GuardianQuilmora.exe && fail "the uninstaller left the guardian running"
[ -z "$(pids_of QuilmoraAPI.exe)" ] || fail "the uninstaller left the synchronizer running"
runs "$other" GuardianQuilmora.exe || fail "the uninstaller ended the program of another folder"
cmp "$WORK/configAPI.ini" "$FOLDER/configAPI.ini" || fail "the uninstaller changed the settings"
cmp "$WORK/log.txt" "$FOLDER/$LOG" || fail "the uninstaller changed the log"
left="$(files_of "$FOLDER" | grep -v -e '^configAPI\.ini$' -e '^Quilmora/log/Ano[0-9]*_[0-9]*/[^/]*$' || true)"
[ -z "$left" ] || fail "the uninstaller left: $left"
[ -z "$(find "$FOLDER" -mindepth 1 -type d ! -path "$FOLDER/Quilmora" ! -path "$FOLDER/Quilmora/log" \
    ! -path "$FOLDER/Quilmora/log/Ano*")" ] || fail "the uninstaller left a folder of the programs"
[ -z "$(registry "$UNINSTALL_KEY")" ] || fail "the installed-programs entry is still there"
[ -z "$(registry_value "$RUN_KEY" GuardianQuilmora)" ] || fail "the log-on start is still there"
[ ! -e "$SHORTCUTS" ] || fail "the shortcuts are still there"
passed "8 uninstalled: programs ended (the other folder's left running), settings and logs kept" \
    "($(files_of "$FOLDER/Quilmora/log" | wc -l) log files), nothing else left, entry, log-on start and shortcuts gone"

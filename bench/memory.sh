#!/bin/bash
# The memory figures of docs/reliability.md:
#   1. quilmora-sync posting a cancellation whose receipt copy is 5 MB: its
#      peak resident set (GNU time);
#   2. QuilmoraAPI idle: its resident set 5 s after start-up and after its
#      first scheduler tick (Qt's offscreen platform), private and shared;
#   3. the window program over 100 scheduler cycles (window_memory_bench);
#   4. GuardianQuilmora idle, supervising QuilmoraAPI (offscreen): its
#      resident set after start-up, 10 and 100 ticks of its 10 s timer.
# Run by hand from the project's folder after ./scripts/build.sh, with the
# Firebird test server started (scripts/firebird-server.sh start, as root);
# the names of steps (copy, window, cycles, guardian) run only those:
#   bench/memory.sh [BUILD_DIR] [STEP...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
BUILD="${1:-$ROOT/build}"
shift || true
STEPS="${*:-copy window cycles guardian}"
WORK="$(mktemp -d /tmp/quilmora-memory-XXXXXX)"
# However the script ends, the processes it started in the background and
# that still run are ended by their ids (the shell's own list of its jobs):
# on a shared machine a name or a pattern may match someone else's.
cleanup() {
    for pid in $(jobs -pr); do
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

# The local test service, on a free port.
mkdir -p "$WORK/service"
"$BUILD/bin/quilmora-testservice" 0 "$WORK/service" > "$WORK/service/port.txt" 2>/dev/null &
for _ in $(seq 1 50); do [ -s "$WORK/service/port.txt" ] && break; sleep 0.1; done
URL="http://127.0.0.1:$(head -n 1 "$WORK/service/port.txt")/"

settings() {  # folder database user password
    write_settings "$1/configAPI.ini" "PATH ARDEVA=$2" "USUARIOBD=$3" "SENHABD=$4" "IDEMRPESA=5" "IDLOCAL=1" \
        "URLBASE=$URL" "chkGetPromo=NAO" "DataUltFecha=$(date -d yesterday +%d/%m/%Y)"
}

resident() {  # pid -> "total kB (private kB + shared kB)"
    awk '/^VmRSS/{t=$2} /^RssAnon/{a=$2} /^RssFile/{f=$2} END{printf "%d kB (private %d kB, shared files %d kB)", t, a, f}' \
        "/proc/$1/status"
}

step_copy() {
    echo "== quilmora-sync posting a cancellation with a 5 MB receipt copy"
    "$ROOT/scripts/create-erp-database.sh" "$WORK/copy.fdb" > /dev/null
    isql-fb -q "$WORK/copy.fdb" <<'SQL'
INSERT INTO QUILMORA_DELETE (nro_cupom, nro_cx, data_cupom, memo_quil, sinc_quil, sub_tot, cod_emp)
WITH d AS (SELECT 0 AS n FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE
           UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE
           UNION ALL SELECT 6 FROM RDB$DATABASE UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE
           UNION ALL SELECT 9 FROM RDB$DATABASE),
     nums AS (SELECT a.n + 10 * b.n + 100 * c.n + 1000 * e.n + 10000 * f.n + 1 AS i
              FROM d a CROSS JOIN d b CROSS JOIN d c CROSS JOIN d e CROSS JOIN d f)
SELECT 1, 1, DATE '2020-11-03',
       '2020-11-03T10:00:00.000-0300' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'CUPOM' || ASCII_CHAR(13) ||
       ASCII_CHAR(10) || '----' || ASCII_CHAR(13) || ASCII_CHAR(10) ||
       (SELECT LIST(i || '^789100' || LPAD(i, 6, '0') || '^Produto numero ' || i || '^1^1.00^1.00^0',
                    ASCII_CHAR(13) || ASCII_CHAR(10)) FROM nums WHERE i <= 92370) ||
       ASCII_CHAR(13) || ASCII_CHAR(10) || 'FIMITENS' || ASCII_CHAR(13) || ASCII_CHAR(10) || '----' ||
       ASCII_CHAR(13) || ASCII_CHAR(10) || '0^0^92370.00^^Dinheiro' || ASCII_CHAR(13) || ASCII_CHAR(10),
       1, 92370, 0
FROM RDB$DATABASE;
COMMIT;
SQL
    mkdir -p "$WORK/copy"
    settings "$WORK/copy" "$WORK/copy.fdb" SYSDBA x
    /usr/bin/time -f "peak resident set: %M kB" "$BUILD/bin/quilmora-sync" --folder "$WORK/copy" --once 2>&1 |
        grep -E "cancelada|peak"
    /usr/bin/time -f "the same run with nothing to post: %M kB" "$BUILD/bin/quilmora-sync" --folder "$WORK/copy" --once 2>&1 |
        grep -E "peak|nothing"
}

step_window() {
    echo "== QuilmoraAPI idle (offscreen), the ERP on the Firebird test server"
    mkdir -p "$WORK/window"
    cp "$BUILD/bin/QuilmoraAPI" "$WORK/window/"
    settings "$WORK/window" "127.0.0.1:$WORK/erp.fdb" quilmora_test quilmora_test_pw
    (cd "$WORK/window" && QT_QPA_PLATFORM=offscreen exec ./QuilmoraAPI > /dev/null 2>&1) &
    WINDOW_PID=$!
    sleep 5
    echo "after start-up: $(resident $WINDOW_PID)"
    sleep 10
    echo "after its first scheduler tick: $(resident $WINDOW_PID)"
    kill -9 "$WINDOW_PID"
    wait "$WINDOW_PID" || true
}

step_cycles() {
    echo "== the window program over 100 scheduler cycles"
    "$BUILD/bench/window_memory_bench" 2>/dev/null
}

step_guardian() {
    echo "== GuardianQuilmora idle (offscreen), supervising the QuilmoraAPI it starts"
    mkdir -p "$WORK/guardian"
    cp "$BUILD/bin/QuilmoraAPI" "$BUILD/bin/GuardianQuilmora" "$WORK/guardian/"
    settings "$WORK/guardian" "127.0.0.1:$WORK/erp.fdb" quilmora_test quilmora_test_pw
    # In a PID namespace of its own the guardian sees, and may end, only the
    # QuilmoraAPI it starts itself, none running elsewhere on the machine.
    # unshare runs in the background so that its id is known: ending it
    # ends the namespace with all in it (--kill-child).
    export -f resident
    unshare --pid --fork --mount-proc --kill-child bash -c '
        cd "$1"
        QT_QPA_PLATFORM=offscreen ./GuardianQuilmora > guardian.log 2>&1 &
        pid=$!
        sleep 5
        echo "after start-up: $(resident $pid)"
        sleep 100
        echo "after 10 ticks: $(resident $pid)"
        sleep 900
        echo "after 100 ticks: $(resident $pid)"
        echo "QuilmoraAPI processes: $(pgrep -c -x QuilmoraAPI); restarts: $(ls Restart_em_* 2>/dev/null | wc -l)"
    ' guardian "$WORK/guardian" &
    wait $!
}

# The guardian's step supervises a QuilmoraAPI on the same ERP database.
case " $STEPS " in *" window "*|*" guardian "*)
    ISC_USER=quilmora_test ISC_PASSWORD=quilmora_test_pw "$ROOT/scripts/create-erp-database.sh" "127.0.0.1:$WORK/erp.fdb" > /dev/null ;;
esac
for step in $STEPS; do
    "step_$step"
done

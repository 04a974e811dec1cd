#!/bin/bash
# The README's run command: installs what is missing (the run tier of
# scripts/install-deps.sh), builds the two programs it runs, and runs one
# scheduler tick of quilmora-sync (the posting cycle with the daily closing,
# the promotion download and storage, then the service's resend requests)
# against a demo ERP database and the local test service, then summarises what
# happened. quilmora-sync --status shows what waits before and after the run.
#
# The programs are built into a build folder of the demo's own,
# $DEMO_BUILD_DIR (build-demo by default): a build without the tests, the
# benchmarks and the window programs. Everything the run makes lives in a
# fresh demo folder in it, build-demo/demo, emptied at every run:
#   erp.fdb            the ERP database, a plain path opened by Firebird's
#                      embedded engine (no server needed)
#   configAPI.ini      the synchronizer's settings
#   Quilmora/log/...   the log files the cycle writes, ult_get_promo.txt and
#                      the activity journal Atividade_AAAAMMDD.txt
#   service/           the test service's data folder (rules.json,
#                      promociones.txt, solicitudes-cierresDiarios.txt,
#                      journal.jsonl)
#   quilmora-sync.out  the activity entries the runner printed
# Works on a fresh Debian 12 machine as root, needs no input, and leaves no
# process behind.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
BUILD_DIR="${DEMO_BUILD_DIR:-$ROOT/build-demo}"
DEMO="$BUILD_DIR/demo"
DB="$DEMO/erp.fdb"
SERVICE_DIR="$DEMO/service"
SYNC_BIN="$BUILD_DIR/bin/quilmora-sync"
SERVICE_BIN="$BUILD_DIR/bin/quilmora-testservice"
# The service answers this sale 400, so the demo shows a rejected receipt too.
REJECTED_RECEIPT=3004
# The daily closing walks the days after this one up to yesterday.
LAST_CLOSING_DAYS_BACK=4
# The store's promotions as the service answers them.
PROMOTIONS_ANSWER="$ROOT/tests/fixtures/service/promociones.txt"
# The service asks for this day's closing of this register again.
RESEND_CLOSING_DAYS_BACK=2
RESEND_CLOSING_REGISTER=3

SERVICE_PID=""
stop_service() {
    [ -n "$SERVICE_PID" ] || return 0
    kill -TERM "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
    SERVICE_PID=""
}
trap stop_service EXIT

# A step's heading, with the seconds since the start.
STARTED=$(date +%s)
step() { printf '\n== %s (%s s)\n' "$*" "$(($(date +%s) - STARTED))"; }

# Receipts and cancellations by sync state.
sync_states() {
    isql-fb -q "$DB" <<'SQL' | sed -e 's/[[:space:]]*$//' -e '/^$/d'
SET HEADING OFF;
SELECT '  receipts       state ' || sinc_quilmora || ': ' || COUNT(*)
    FROM cupom_fiscal GROUP BY sinc_quilmora;
SELECT '  cancellations  state ' || sinc_quil || ': ' || COUNT(*)
    FROM QUILMORA_DELETE WHERE sinc_quil <> 99 GROUP BY sinc_quil;
SELECT '  (payment carriers, state 99: ' || COUNT(*) || ')'
    FROM QUILMORA_DELETE WHERE sinc_quil = 99;
SQL
}

# The promotions the ERP holds: id, active (T/F), type, validity, number of
# article rows, title.
stored_promotions() {
    isql-fb -q -ch UTF8 "$DB" <<'SQL' | sed -e 's/[[:space:]]*$//' -e '/^$/d'
SET HEADING OFF;
SELECT '  ' || p.id_prom || ' ' || p.atv_prom || ' ' || RPAD(p.tipo_prom, 18) || ' '
       || CAST(p.vig_in_dh AS DATE) || ' to ' || CAST(p.vig_out_dh AS DATE) || ', '
       || (SELECT COUNT(*) FROM Quilmora_item i WHERE i.id_prom = p.id_prom) || ' articles: ' || p.tit_prom
    FROM Quilmora_promo p ORDER BY p.id_prom;
SQL
}

last_closing_date() { sed -n 's/^DataUltFecha=\(.*\)\r$/\1/p' "$DEMO/configAPI.ini"; }

start_service() {
    # The files exist before the service starts, so reading them never races
    # with the background process opening them.
    : >"$DEMO/testservice.out"
    : >"$DEMO/testservice.err"
    "$SERVICE_BIN" 0 "$SERVICE_DIR" >"$DEMO/testservice.out" 2>"$DEMO/testservice.err" &
    SERVICE_PID=$!
    for _ in $(seq 1 100); do
        PORT="$(head -n 1 "$DEMO/testservice.out" || true)"
        [ -n "$PORT" ] && return 0
        if ! kill -0 "$SERVICE_PID" 2>/dev/null; then
            SERVICE_PID=""
            echo "run-demo: the test service did not start:" >&2
            cat "$DEMO/testservice.err" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "run-demo: the test service printed no port within 10 s" >&2
    return 1
}

# The demo store's settings (scripts/lib/settings.sh), with every job on.
write_settings_of_demo() {
    write_demo_settings "$DEMO/configAPI.ini" "$DB" "$PORT" "$LAST_CLOSING_DAYS_BACK" \
        "chkCodEmpArdeva=NAO" \
        "chkPostVenda=SIM" \
        "chkGetPromo=SIM"
}

summarise_journal() {
    local journal="$SERVICE_DIR/journal.jsonl"
    [ -s "$journal" ] || { echo "  nothing"; return 0; }
    jq -rs '
      [.[] | select(.method == "POST" and (.path | endswith("/movimientos")))
           | {cx: (.path | capture("/cajas/(?<c>[^/]+)/").c),
              numero: ((.body | fromjson? | .numero) // "?"), status}] as $m
      | "  movements: \($m | length), answered " +
        ([$m | group_by(.status)[] | "\(.[0].status) x\(length)"] | join(", ")),
        ($m | group_by(.cx)[] | "    register \(.[0].cx): " +
          ([.[] | .numero + (if .status == 200 then "" else " (\(.status))" end)] | join(" ")))' "$journal"
    # The closing's members as the document wrote them, not as jq would print numbers.
    jq -rs '
      def member($name): .body | capture("\"" + $name + "\":\"?(?<v>[^,\"\r\n]*)").v;
      [.[] | select(.method == "POST" and (.path | endswith("/cierresDiarios")))] as $c
      | "  closings: \($c | length)",
        ($c[] | "    \(member("fechaVentas")) register \(.path | capture("/cajas/(?<c>[^/]+)/").c): " +
                "sales \(member("montoVentaLiquida")), movements \(member("cantidadMovimientos")), " +
                "cancellations \(member("cantidadCancelaciones")) of \(member("montoCancelaciones"))" +
                " -> \(.status)")' "$journal"
}

list_log_files() {
    local found=0 f
    while IFS= read -r f; do
        found=1
        if [ "$(basename "$f")" = ult_get_promo.txt ]; then
            # The last promotion answer, kept as UTF-8.
            printf '  %s: %s...\n' "${f#"$DEMO/"}" "$(head -c 70 "$f")"
        elif [[ "$(basename "$f")" == Atividade_* ]]; then
            printf '  %s: %s entries (the runner printed %s)\n' "${f#"$DEMO/"}" "$(wc -l <"$f")" \
                "$(wc -l <"$DEMO/quilmora-sync.out")"
        else
            printf '  %s: %s\n' "${f#"$DEMO/"}" "$(head -n 1 "$f" | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8)"
        fi
    done < <(find "$DEMO/Quilmora" -type f -name '*.txt' | sort)
    [ "$found" -eq 1 ] || echo "  none"
}

step "Installing what is missing"
"$ROOT/scripts/install-deps.sh" run

step "Building quilmora-sync and quilmora-testservice into $BUILD_DIR"
# The preset "demo" of CMakePresets.json: unoptimized, since the demo's one
# tick needs no speed and the first build is the longest part of a first run.
cmake -S "$ROOT" --preset demo -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quilmora-sync quilmora-testservice

step "Creating the demo ERP database $DB"
rm -rf "$DEMO"
mkdir -p "$SERVICE_DIR"
"$ROOT/scripts/create-erp-database.sh" "$DB"
{
    echo "SET NAMES UTF8;"
    echo "CONNECT '$DB';"
    "$ROOT/scripts/demo-seed.sh"
} >"$DEMO/seed.sql"
isql-fb -q -bail -i "$DEMO/seed.sql"
STATES_BEFORE="$(sync_states)"
echo "$STATES_BEFORE"

step "Starting quilmora-testservice"
printf '[{"path": "*/movimientos", "numero": "%s", "status": 400, "body": "{\\"error\\":\\"codigoArticulo desconocido\\"}"}]\n' \
    "$REJECTED_RECEIPT" >"$SERVICE_DIR/rules.json"
cp "$PROMOTIONS_ANSWER" "$SERVICE_DIR/promociones.txt"
printf '{[{"fecha":"%s","codigoCaja":"%s"}]}\n' "$(date -d "$RESEND_CLOSING_DAYS_BACK days ago" +%Y-%m-%d)" \
    "$RESEND_CLOSING_REGISTER" >"$SERVICE_DIR/solicitudes-cierresDiarios.txt"
start_service
echo "  listening on 127.0.0.1:$PORT, data folder $SERVICE_DIR"
write_settings_of_demo
CLOSING_BEFORE="$(last_closing_date)"

# quilmora-sync --status with a maximum age of one hour: 3 while something
# waits longer, 0 when nothing does.
show_status() {
    local status=0
    "$SYNC_BIN" --folder "$DEMO" --status --max-age 1 || status=$?
    echo "(exit status $status)"
}

step "quilmora-sync --folder $DEMO --status --max-age 1, before the run"
show_status

step "Running quilmora-sync --folder $DEMO --once"
SYNC_STATUS=0
"$SYNC_BIN" --folder "$DEMO" --once | tee "$DEMO/quilmora-sync.out" || SYNC_STATUS=$?

stop_service

step "quilmora-sync --folder $DEMO --status --max-age 1, after the run"
show_status

step "Summary"
echo "quilmora-sync exit status: $SYNC_STATUS"
echo "Sync states before (1 waiting, 2 accepted, 3 rejected):"
echo "$STATES_BEFORE"
echo "Sync states after:"
sync_states
echo "Last closing date: $CLOSING_BEFORE before, $(last_closing_date) after" \
    "(the closing the service asked for again moves it to that closing's day)"
echo "Resend requests read and honoured:"
awk -F '\t' '/\tLeitura de reenvio-venda\t/ { from = 1 } from { print "  " $3 "  " $4 }' "$DEMO/quilmora-sync.out"
echo "Promotions stored in the ERP (T active, F inactive: ended, not begun yet or no longer sent):"
PROMOTIONS="$(stored_promotions)"
echo "${PROMOTIONS:-  none}"
echo "The service received:"
summarise_journal
echo "Errors recorded (the cycle went on with the next document each time):"
awk -F '\t' '$3 ~ /^Erro/ { found = 1; print "  " $0 } END { if (!found) print "  none" }' "$DEMO/quilmora-sync.out"
echo "Log files written:"
list_log_files
echo "Everything is in $DEMO"
exit "$SYNC_STATUS"

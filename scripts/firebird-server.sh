#!/bin/bash
# The local Firebird server of the tests and the demo, on 127.0.0.1:3050.
#   scripts/firebird-server.sh start    start /usr/sbin/firebird unless a server already
#                                       accepts connections, wait until it does, then
#                                       create (or reset) the test user
#   scripts/firebird-server.sh stop     stop the server this script started
#   scripts/firebird-server.sh status   exit 0 when a server accepts connections
# Runs as root (no service manager is needed). The test user and its password come
# from QUILMORA_FB_TEST_USER and QUILMORA_FB_TEST_PASSWORD; it may create databases,
# and owns (so may do anything in) the databases it creates.
set -euo pipefail

HOST=127.0.0.1
PORT=3050
STATE_DIR="${QUILMORA_FB_STATE_DIR:-/tmp/quilmora-firebird}"
PID_FILE="$STATE_DIR/firebird.pid"
LOG_FILE="$STATE_DIR/firebird.log"
SYSDBA_FILE=/etc/firebird/3.0/SYSDBA.password
TEST_USER="${QUILMORA_FB_TEST_USER:-quilmora_test}"
TEST_PASSWORD="${QUILMORA_FB_TEST_PASSWORD:-quilmora_test_pw}"

accepting() {
    (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null
}

# Whether process $1 is a running firebird (not ended, not a zombie left unreaped).
server_alive() {
    [ "$(cat "/proc/$1/comm" 2>/dev/null)" = firebird ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}

# The id of the server this script started, if it still runs.
started_pid() {
    local pid
    [ -f "$PID_FILE" ] || return 1
    pid="$(cat "$PID_FILE")"
    [ -n "$pid" ] && server_alive "$pid" && echo "$pid"
}

start_server() {
    # Detached from this script: its own session, no lock descriptor, no terminal.
    (cd / && exec setsid /usr/sbin/firebird >>"$LOG_FILE" 2>&1 </dev/null 9>&-) &
    echo $! >"$PID_FILE"
    for _ in $(seq 1 300); do
        accepting && return 0
        if ! started_pid >/dev/null; then
            echo "firebird-server: the server ended at start:" >&2
            tail -n 20 "$LOG_FILE" >&2 || true
            return 1
        fi
        sleep 0.1
    done
    echo "firebird-server: no connection on $HOST:$PORT after 30 s" >&2
    return 1
}

# Connects as SYSDBA (through a scratch database: the security database takes
# no remote connection) and sets up the test user.
reset_test_user() {
    local sysdba_password scratch="$STATE_DIR/admin.fdb"
    sysdba_password="$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$SYSDBA_FILE")"
    rm -f "$scratch"
    isql-fb -q -bail <<SQL
CREATE DATABASE '$HOST:$scratch' USER 'SYSDBA' PASSWORD '$sysdba_password';
CREATE OR ALTER USER $TEST_USER PASSWORD '$TEST_PASSWORD';
GRANT CREATE DATABASE TO USER $TEST_USER;
COMMIT;
DROP DATABASE;
SQL
}

start() {
    mkdir -p "$STATE_DIR"
    # One start at a time, also across test runs of several build folders.
    exec 9>"$STATE_DIR/lock"
    flock 9
    if ! accepting; then
        start_server
    fi
    reset_test_user
    echo "firebird-server: accepting connections on $HOST:$PORT, test user $TEST_USER"
}

stop() {
    local pid
    if ! pid="$(started_pid)"; then
        if accepting; then
            echo "firebird-server: the running server was not started by this script; left alone"
        else
            echo "firebird-server: not running"
        fi
        return 0
    fi
    kill "$pid"
    for _ in $(seq 1 200); do
        server_alive "$pid" || break
        sleep 0.1
    done
    rm -f "$PID_FILE"
    echo "firebird-server: stopped"
}

status() {
    if accepting; then
        echo "firebird-server: accepting connections on $HOST:$PORT"
    else
        echo "firebird-server: not running"
        return 3
    fi
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    status) status ;;
    *) echo "usage: $0 start|stop|status" >&2; exit 2 ;;
esac

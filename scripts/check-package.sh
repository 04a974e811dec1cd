#!/bin/sh
# Builds the Debian package in BUILD_DIR, installs it on this machine, checks
# the service's unit and runs the installed quilmora-sync --status as the
# service's user against a fresh ERP database on the local Firebird test
# server, then purges the package again.
#   QUILMORA_FB_TEST_USER=... QUILMORA_FB_TEST_PASSWORD=... scripts/check-package.sh BUILD_DIR
# Runs as root (dpkg). Part of the test command (CTest test debian_package).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="$1"
DB_USER="$QUILMORA_FB_TEST_USER"
DB_PASSWORD="$QUILMORA_FB_TEST_PASSWORD"
WORK="$(mktemp -d /tmp/quilmora-package-XXXXXX)"
chmod 755 "$WORK"
DATABASE="127.0.0.1:$WORK/erp.fdb"
ISC_USER="$DB_USER" ISC_PASSWORD="$DB_PASSWORD" "$ROOT/scripts/create-erp-database.sh" "$DATABASE" > /dev/null

cd "$BUILD_DIR"
rm -f quilmora_*.deb
cpack > cpack.log 2>&1 || { cat cpack.log; exit 1; }
PACKAGE="$(ls quilmora_*.deb)"
trap 'dpkg --purge quilmora > /dev/null 2>&1 || true; rm -rf "$WORK"' EXIT

dpkg -i "$PACKAGE"
for program in quilmora-sync QuilmoraAPI; do
    [ -x "/opt/quilmora/bin/$program" ] || { echo "check-package: /opt/quilmora/bin/$program missing" >&2; exit 1; }
done
getent passwd quilmora > /dev/null || { echo "check-package: no user quilmora" >&2; exit 1; }
[ "$(stat -c %U /var/lib/quilmora)" = quilmora ] || { echo "check-package: /var/lib/quilmora not the service's" >&2; exit 1; }

systemd-analyze verify /lib/systemd/system/quilmora-sync.service

# The installed program, as the service runs it: its folder, its user.
printf '[CONF]\r\nPATH ARDEVA=%s\r\nUSUARIOBD=%s\r\nSENHABD=%s\r\nchkGetPromo=NAO\r\n' \
    "$DATABASE" "$DB_USER" "$DB_PASSWORD" > /var/lib/quilmora/configAPI.ini
chown quilmora:quilmora /var/lib/quilmora/configAPI.ini
status=0
runuser -u quilmora -- /opt/quilmora/bin/quilmora-sync --folder /var/lib/quilmora --status > status.txt 2>&1 || status=$?
cat status.txt
if [ "$status" -ne 0 ]; then
    echo "check-package: the installed quilmora-sync --status exited $status" >&2
    exit 1
fi
grep -q "Vendas por caixa" status.txt
echo "check-package: $PACKAGE installs, its unit verifies and the installed quilmora-sync --status runs"

#!/bin/sh
# Builds the Debian package in BUILD_DIR, installs it on this machine, checks
# the service's unit and how closely it confines the service, installs it again
# over a settings file with plain passwords (which the post-install protects
# in place), and runs the installed quilmora-sync --status as the service's
# user, without privileges, against a fresh ERP database on the local Firebird
# test server; then purges the package again.
#   QUILMORA_FB_TEST_USER=... QUILMORA_FB_TEST_PASSWORD=... scripts/check-package.sh BUILD_DIR
# Runs as root (dpkg). Part of the test command (CTest test debian_package).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/settings.sh"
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
for program in quilmora-sync QuilmoraAPI GuardianQuilmora; do
    [ -x "/opt/quilmora/bin/$program" ] || { echo "check-package: /opt/quilmora/bin/$program missing" >&2; exit 1; }
done
getent passwd quilmora > /dev/null || { echo "check-package: no user quilmora" >&2; exit 1; }
[ "$(stat -c %U /var/lib/quilmora)" = quilmora ] || { echo "check-package: /var/lib/quilmora not the service's" >&2; exit 1; }

UNIT=/lib/systemd/system/quilmora-sync.service
systemd-analyze verify "$UNIT"
# The exposure systemd sees in the unit's confinement: 2.5 at most.
systemd-analyze security --offline=true "$UNIT" | tail -n 1
systemd-analyze security --offline=true --threshold=25 "$UNIT" > /dev/null ||
    { echo "check-package: the service's exposure is above 2.5" >&2; exit 1; }

# The settings an installer writes, passwords in plain text, readable by the
# service's user and group only; the package installed again over them.
SETTINGS=/var/lib/quilmora/configAPI.ini
write_settings "$SETTINGS" "PATH ARDEVA=$DATABASE" "USUARIOBD=$DB_USER" "SENHABD=$DB_PASSWORD" "USUARIO=loja" \
    "SENHA=segredo-da-loja" "chkGetPromo=NAO"
chown quilmora:quilmora "$SETTINGS"
chmod 0640 "$SETTINGS"
dpkg -i "$PACKAGE"
if grep -q -e "segredo-da-loja" -e "SENHABD=$DB_PASSWORD" "$SETTINGS"; then
    echo "check-package: the post-install left a plain password in $SETTINGS" >&2
    exit 1
fi
for key in SENHA SENHABD; do
    grep -q "^$key=AESGCM2:" "$SETTINGS" || { echo "check-package: $key is not protected" >&2; exit 1; }
done
[ "$(stat -c '%U:%G %a' "$SETTINGS")" = "quilmora:quilmora 640" ] ||
    { echo "check-package: $SETTINGS lost its owner or mode: $(stat -c '%U:%G %a' "$SETTINGS")" >&2; exit 1; }
[ "$(stat -c '%U %a %s' /var/lib/quilmora/configAPI.key)" = "quilmora 600 32" ] ||
    { echo "check-package: the password key is not the service's alone" >&2; exit 1; }

# The installed program, as the service runs it: its folder, its user, no
# capability to hold or gain, files its own; the database password is the
# protected one.
status=0
setpriv --reuid=quilmora --regid=quilmora --init-groups --no-new-privs --inh-caps=-all --bounding-set=-all \
    sh -c 'umask 0077; exec /opt/quilmora/bin/quilmora-sync --folder /var/lib/quilmora --status' > status.txt 2>&1 ||
    status=$?
cat status.txt
if [ "$status" -ne 0 ]; then
    echo "check-package: the installed quilmora-sync --status exited $status" >&2
    exit 1
fi
grep -q "Vendas por caixa" status.txt
echo "check-package: $PACKAGE installs, its unit verifies and confines the service, the post-install protects the" \
     "passwords, and the installed quilmora-sync --status runs"

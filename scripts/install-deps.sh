#!/bin/sh
# Installs the Debian packages a tier of the scripts needs (scripts/lib/packages.sh):
#   scripts/install-deps.sh [run|fast|windows|all]      (all by default)
# run: the run command; fast: the fast tier of the tests; windows: the Windows
# cross build with its tests under Wine; all: everything the test command and
# the screenshots need. Idempotent: packages already present are left alone,
# and apt is not touched at all when nothing is missing.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
. "$ROOT/scripts/lib/packages.sh"

tier="${1:-all}"
case "$tier" in
    run) PACKAGES="$PACKAGES_RUN" ;;
    fast) PACKAGES="$PACKAGES_FAST" ;;
    windows) PACKAGES="$PACKAGES_WINDOWS" ;;
    all) PACKAGES="$PACKAGES_ALL" ;;
    *) echo "usage: $0 [run|fast|windows|all]" >&2; exit 2 ;;
esac

missing=""
for p in $PACKAGES; do
    case " $missing " in *" $p "*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: all packages of the $tier tier present"
    exit 0
fi

echo "install-deps: installing for the $tier tier:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing

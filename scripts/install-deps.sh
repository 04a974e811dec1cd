#!/bin/sh
# Installs every Debian package the project needs to build, test and run,
# and to take the window programs' screenshots (scripts/screenshots.sh).
# Idempotent: packages already present are left alone, and apt is not touched
# at all when nothing is missing.
set -eu

PACKAGES="
build-essential cmake pkg-config git ca-certificates procps
libgtest-dev libgmock-dev googletest libbenchmark-dev
firebird-dev libfbclient2 firebird3.0-server firebird3.0-server-core firebird3.0-utils
libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev libssl-dev
jq faketime
g++-mingw-w64-x86-64-posix
qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core fonts-wine
xvfb xauth trayer openbox xdotool imagemagick
dpkg-dev adduser systemd time
clang-14 libclang-rt-14-dev llvm-14
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: all packages present"
    exit 0
fi

echo "install-deps: installing$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing

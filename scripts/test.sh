#!/bin/sh
# The README's test command: installs what is missing, builds, and runs the
# whole test suite. Works on a fresh Debian 12 machine as root.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 600 -j "$(nproc)"

#!/bin/sh
# Configures and builds the project into build/ (or $BUILD_DIR). Arguments are
# passed on to the configure step (e.g. -DQUILMORA_PACKAGE_TEST=ON).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
# The options are the preset "dev" of CMakePresets.json.
cmake -S "$ROOT" --preset dev -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

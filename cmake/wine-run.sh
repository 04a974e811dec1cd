#!/bin/sh
# wine-run.sh WINEPREFIX PROGRAM [ARGUMENT...]
# Runs a Windows program of the cross build under 64-bit Wine in the given
# Wine prefix (the build folder's own, made on first use), with Wine's own
# messages off, and exits with the program's exit status. The toolchain file
# names it as the build's emulator, so ctest runs the Windows tests with it.
set -eu
WINEPREFIX="$1"
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
# Debian's wine launcher looks for the 32-bit loader first; the programs are
# 64-bit only.
exec /usr/lib/wine/wine64 "$@"

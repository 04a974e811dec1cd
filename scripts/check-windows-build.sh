#!/bin/sh
# Compiles the code that has a Windows source (common/ with its platform layer
# and the synchronizer's protected-password store), and the guardian's core
# that starts and ends processes through it, with the mingw-w64 cross
# compiler, and the resources (icon and version) of QuilmoraAPI and
# GuardianQuilmora with its resource compiler, so that the Windows side cannot
# rot unseen. Objects only: linking needs the Windows libraries, which the
# store's build machine has.
set -eu
CXX="$1"
OUT="$2"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$OUT"
status=0
for src in "$ROOT"/common/*.cpp "$ROOT"/common/platform/platform_windows.cpp \
           "$ROOT"/synchronizer/shell/protected_text.cpp "$ROOT"/synchronizer/shell/protected_text_windows.cpp \
           "$ROOT"/guardian/*.cpp; do
    [ -f "$src" ] || continue
    obj="$OUT/$(basename "$src" .cpp).o"
    if ! "$CXX" -std=c++17 -Wall -Wextra -Werror -I"$ROOT" -c "$src" -o "$obj"; then
        echo "windows build: $src failed" >&2
        status=1
    fi
done
WINDRES="${CXX%g++*}windres"
for rc in "$ROOT/synchronizer/ui/QuilmoraAPI.rc" "$ROOT/guardian/ui/GuardianQuilmora.rc" \
          "$ROOT/synchronizer/cli/quilmora-sync.rc"; do
    if ! "$WINDRES" -I"$ROOT" "$rc" -O coff -o "$OUT/$(basename "$rc" .rc).res.o"; then
        echo "windows build: $(basename "$rc") failed" >&2
        status=1
    fi
done
exit $status

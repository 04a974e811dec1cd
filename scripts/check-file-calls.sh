#!/bin/sh
# Every file and folder of the programs is reached through common/files.h,
# whose UTF-8 paths become wide-character paths on Windows. A stream or
# filesystem call on a plain string anywhere else would read the path in the
# computer's ANSI code page there and break on an accented folder name: this
# check fails when the programs' sources use one outside common/files.cpp.
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
found=$(grep -rnE '#include <(fstream|filesystem)>|std::(if|of|f)stream|\bfopen\b|_wfopen|u8path' \
            --include='*.cpp' --include='*.h' common synchronizer guardian |
        grep -v '^common/files\.cpp:' || true)
if [ -n "$found" ]; then
    echo "file calls outside common/files.cpp (use common/files.h):" >&2
    echo "$found" >&2
    exit 1
fi
echo "check-file-calls: every file call goes through common/files.h"

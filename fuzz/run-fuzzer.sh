#!/bin/sh
# Runs one fuzz target for FUZZ_SECONDS seconds (30 by default):
#   run-fuzzer.sh <fuzzer> <work folder> <dictionary> <seed folder>...
# New inputs go into <work folder>/corpus (kept between runs, so a longer run
# by hand goes on from there); the seed folders are only read. A crash, a
# sanitizer report, a leak or an input slower than 10 s leaves its input in
# <work folder> as crash-*, leak-*, timeout-* and fails the run.
set -eu
fuzzer="$1" work="$2" dict="$3"
shift 3
seconds="${FUZZ_SECONDS:-30}"
mkdir -p "$work/corpus"
log="$work/last-run.log"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -dict="$dict" \
    -artifact_prefix="$work/" "$work/corpus" "$@" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$log"
    exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
inputs=$(find "$work/corpus" -type f | wc -l)
echo "$(basename "$fuzzer"): $runs runs in ${seconds} s ($rate exec/s), no crash, no report; corpus $inputs inputs" |
    tee "$work/summary.txt"

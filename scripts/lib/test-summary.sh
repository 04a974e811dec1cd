# The test command's summary: one row per step with its tests run, passed,
# failed and skipped (from the JUnit file ctest writes with --output-junit)
# and its time. Sourced by scripts/test.sh; needs SUMMARY_DIR, an empty folder.

# summary_step NAME COMMAND...: runs COMMAND with CTEST_JUNIT naming the
# JUnit file of its ctest run, records the step's row and returns its status.
summary_step() {
    name="$1"
    shift
    index=$(printf '%02d' $(($(find "$SUMMARY_DIR" -name '*.row' | wc -l) + 1)))
    started=$(date +%s)
    status=0
    CTEST_JUNIT="$SUMMARY_DIR/$index.xml" "$@" || status=$?
    seconds=$(($(date +%s) - started))
    run=0 failed=0 skipped=0
    junit="$SUMMARY_DIR/$index.xml"
    if [ -f "$junit" ]; then
        # The <testsuite> element's attributes, one per line.
        head -n 12 "$junit" >"$SUMMARY_DIR/head"
        run=$(junit_attribute tests)
        failed=$(junit_attribute failures)
        skipped=$(($(junit_attribute skipped) + $(junit_attribute disabled)))
    fi
    if [ "$status" -eq 0 ]; then outcome=passed; else outcome="FAILED ($status)"; fi
    if [ -f "$junit" ]; then
        counts="$run\t$((run - failed - skipped))\t$failed\t$skipped"
    else
        counts="-\t-\t-\t-"
    fi
    printf '%s\t%s\t%b\t%s\n' "$name" "$outcome" "$counts" "$seconds" >"$SUMMARY_DIR/$index.row"
    echo "test.sh: $name: $outcome, $seconds s"
    return "$status"
}

junit_attribute() {
    value="$(sed -n "s/^[[:space:]]*$1=\"\([0-9]*\)\".*/\1/p" "$SUMMARY_DIR/head" | head -n 1)"
    echo "${value:-0}"
}

# summary_print TOTAL_SECONDS: the table of every step recorded.
summary_print() {
    echo
    echo "== Summary of the test command"
    {
        printf 'step\toutcome\ttests\tpassed\tfailed\tskipped\tseconds\n'
        cat "$SUMMARY_DIR"/*.row
        printf 'everything\t\t\t\t\t\t%s\n' "$1"
    } | awk -F '\t' '{ printf "%-46s %-12s %6s %6s %6s %7s %7s\n", $1, $2, $3, $4, $5, $6, $7 }'
}

# The test command's summary: one row per step with its tests run, passed,
# failed and skipped (from the JUnit file ctest writes with --output-junit)
# and its time. Sourced by scripts/test.sh; needs SUMMARY_DIR, an empty folder.

# summary_step NAME COMMAND...: runs COMMAND with CTEST_JUNIT naming the
# JUnit file of its ctest run, records the step's row and returns its status.
# Its variables are the step_ ones: the test command's own (its count of
# failed steps above all) are not touched.
summary_step() {
    step_name="$1"
    shift
    step_index=$(printf '%02d' $(($(find "$SUMMARY_DIR" -name '*.row' | wc -l) + 1)))
    step_started=$(date +%s)
    step_status=0
    CTEST_JUNIT="$SUMMARY_DIR/$step_index.xml" "$@" || step_status=$?
    step_seconds=$(($(date +%s) - step_started))
    step_junit="$SUMMARY_DIR/$step_index.xml"
    if [ "$step_status" -eq 0 ]; then step_outcome=passed; else step_outcome="FAILED ($step_status)"; fi
    if [ -f "$step_junit" ]; then
        # The <testsuite> element's attributes, one per line.
        head -n 12 "$step_junit" >"$SUMMARY_DIR/head"
        step_run=$(junit_attribute tests)
        step_failed=$(junit_attribute failures)
        step_skipped=$(($(junit_attribute skipped) + $(junit_attribute disabled)))
        step_counts="$step_run\t$((step_run - step_failed - step_skipped))\t$step_failed\t$step_skipped"
    else
        step_counts="-\t-\t-\t-"
    fi
    printf '%s\t%s\t%b\t%s\n' "$step_name" "$step_outcome" "$step_counts" "$step_seconds" \
        >"$SUMMARY_DIR/$step_index.row"
    echo "test.sh: $step_name: $step_outcome, $step_seconds s"
    return "$step_status"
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

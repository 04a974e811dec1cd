#!/bin/sh
# The test command's summary (scripts/lib/test-summary.sh): each step's row
# counts its JUnit file once, a failed step's status comes back to the caller,
# and the caller's own variables stay as they were, so that a failed step
# fails the whole command whatever the steps after it do.
set -eu
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SUMMARY_DIR="$(mktemp -d)"
trap 'rm -rf "$SUMMARY_DIR"' EXIT
. "$ROOT/scripts/lib/test-summary.sh"

fail() {
    echo "test_summary_test: $*" >&2
    exit 1
}
# A step whose ctest ran TESTS tests with FAILURES failures and SKIPPED
# skipped, and which ends with STATUS.
step() {
    cat >"$CTEST_JUNIT" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="Linux"
	tests="$1"
	failures="$2"
	disabled="0"
	skipped="$3"
	hostname=""
	time="1"
	timestamp="2026-12-18T04:00:00"
	>
</testsuite>
XML
    return "$4"
}
no_tests() { return 0; }

failed=7 status=5 run=3
outcome=0
summary_step "failing" step 10 2 1 8 || outcome=$?
[ "$outcome" -eq 8 ] || fail "a failed step returned $outcome, not its status 8"
summary_step "passing" step 4 0 0 0 || fail "a passing step failed"
summary_step "without tests" no_tests || fail "a step without tests failed"
[ "$failed" = 7 ] && [ "$status" = 5 ] && [ "$run" = 3 ] ||
    fail "the caller's variables changed: failed=$failed status=$status run=$run"

summary_print 42 >"$SUMMARY_DIR/table"
expect_row() {
    grep -q -x -e "$1" "$SUMMARY_DIR/table" || { cat "$SUMMARY_DIR/table" >&2; fail "no row [$1]"; }
}
expect_row 'failing  *FAILED (8)  *10  *7  *2  *1  *[0-9]*'
expect_row 'passing  *passed  *4  *4  *0  *0  *[0-9]*'
expect_row 'without tests  *passed  *-  *-  *-  *-  *[0-9]*'
expect_row 'everything  *42'
echo "test_summary_test: passed"

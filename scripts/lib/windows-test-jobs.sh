# How many Windows tests run at a time under Wine. Sourced, not run.
# The tests under Wine mostly wait (for Wine, the Firebird server, the test
# service, a program's tick), and no two share a database or a folder: three
# at a time on each core, at most 16, keep the cores busy (on 2 cores 132 s
# instead of 291 s one a core).
windows_test_jobs() {
    jobs=$((3 * $(nproc)))
    [ "$jobs" -le 16 ] || jobs=16
    echo "$jobs"
}

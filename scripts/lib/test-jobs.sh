# How many tests each ctest of the test command runs at a time. Sourced, not
# run. The tests mostly wait (on the programs' ticks and time-outs, the
# Firebird server, the test service, Wine), and no two share a database or a
# folder: three at a time on each core, at most 16, keep a small machine's
# cores busy (the Windows tests on 2 cores: 132 s instead of 291 s with one
# a core), and the Windows libraries' build, which runs beside the tests at
# the lowest priority on an empty cache, takes what they leave.
test_jobs() {
    jobs=$((3 * $(nproc)))
    [ "$jobs" -le 16 ] || jobs=16
    echo "$jobs"
}

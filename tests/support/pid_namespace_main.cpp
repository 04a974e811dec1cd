// main() of a test program whose tests start and end processes by name: it
// runs itself again as the first process of a PID namespace of its own (see
// pid_namespace.h), so that what its tests count and end is only their own,
// and all of it ends with the program. Listing the tests needs no namespace.
// Where none can be made, the tests run here and skip themselves.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/pid_namespace.h"

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing && !quilmora::testing_support::in_own_pid_namespace() &&
        quilmora::testing_support::pid_namespaces_available()) {
        quilmora::testing_support::run_again_in_own_pid_namespace(argc, argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

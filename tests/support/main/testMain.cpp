// The main of every test program: GoogleTest's, run in a home of the
// program's own (TestHome), made before the first test and removed after
// the last.
#include <gtest/gtest.h>

#include "tests/support/testHome.h"

int main(int argc, char** argv) {
    // First, while the process has one thread: a mount namespace is given
    // only to a process that shares its file system state with no thread.
    const testsupport::TestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

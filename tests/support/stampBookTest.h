// A test with a stamp book of its own: the book a writer makes, in a state
// folder ($XDG_STATE_HOME) made for the test, and a folder to work in
// beside it, open as `dir`.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/stamps.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"

namespace testsupport {

struct StampBookTest : ::testing::Test {
    TempFolder state, work;
    ScopedEnv env{"XDG_STATE_HOME", state.path()};
    sys::StampBook book{"tolvane-test"};
    sys::FileDescriptor dir{::open(work.path().c_str(), O_PATH | O_DIRECTORY)};
};

}  // namespace testsupport

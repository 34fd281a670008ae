#include "tests/support/refusedRenameFlags.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/refusedCalls.h"

namespace {

testsupport::RefusedCalls g_calls;

}  // namespace

// Defined in the test binary, this is the renameat2 every caller in it
// reaches (the C library's only wraps the system call).
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (flags != 0 && g_calls.refuse()) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

namespace testsupport {

RefusedRenameFlags::RefusedRenameFlags() { g_calls.begin(); }

RefusedRenameFlags::~RefusedRenameFlags() { g_calls.end(); }

int RefusedRenameFlags::refused() const { return g_calls.refused(); }

}  // namespace testsupport

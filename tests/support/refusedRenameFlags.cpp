#include "tests/support/refusedRenameFlags.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> g_refusing{0};
std::atomic<int> g_refused{0};

}  // namespace

// Defined in the test binary, this is the renameat2 every caller in it
// reaches (the C library's only wraps the system call).
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (flags != 0 && g_refusing.load() > 0) {
        ++g_refused;
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

namespace testsupport {

RefusedRenameFlags::RefusedRenameFlags() {
    ++g_refusing;
    g_refused = 0;
}

RefusedRenameFlags::~RefusedRenameFlags() { --g_refusing; }

int RefusedRenameFlags::refused() const { return g_refused.load(); }

}  // namespace testsupport

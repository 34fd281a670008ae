#include "tests/support/refusedLinks.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> g_refusing{0};
std::atomic<int> g_refused{0};

}  // namespace

// Defined in the test binary, this is the linkat every caller in it reaches
// (the C library's only wraps the system call).
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (g_refusing.load() > 0) {
        ++g_refused;
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

namespace testsupport {

RefusedLinks::RefusedLinks() {
    ++g_refusing;
    g_refused = 0;
}

RefusedLinks::~RefusedLinks() { --g_refusing; }

int RefusedLinks::refused() const { return g_refused.load(); }

}  // namespace testsupport

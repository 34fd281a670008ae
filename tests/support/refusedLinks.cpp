#include "tests/support/refusedLinks.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/refusedCalls.h"

namespace {

testsupport::RefusedCalls g_calls;

}  // namespace

// Defined in the test binary, this is the linkat every caller in it reaches
// (the C library's only wraps the system call).
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (g_calls.refuse()) {
        errno = EPERM;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

namespace testsupport {

RefusedLinks::RefusedLinks() { g_calls.begin(); }

RefusedLinks::~RefusedLinks() { g_calls.end(); }

int RefusedLinks::refused() const { return g_calls.refused(); }

}  // namespace testsupport

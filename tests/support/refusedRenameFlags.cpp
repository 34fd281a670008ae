#include "tests/support/refusedRenameFlags.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<unsigned>& refused() {
    static std::atomic<unsigned> flags{0};
    return flags;
}

}  // namespace

namespace testsupport {

RefusedRenameFlags::RefusedRenameFlags(unsigned flags) : m_previous(refused().exchange(flags)) {}
RefusedRenameFlags::~RefusedRenameFlags() { refused() = m_previous; }

}  // namespace testsupport

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    if (flags & refused()) {
        errno = EINVAL;
        return -1;
    }
    using Rename = int (*)(int, const char*, int, const char*, unsigned);
    static const Rename library = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat2"));
    if (!library) {
        errno = ENOSYS;
        return -1;
    }
    return library(fromFolder, from, toFolder, to, flags);
}

#include "app/shell/tbSaveCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

tbSaveCalls& systemCalls() {
    static tbSaveCalls system;
    return system;
}

tbSaveCalls*& installed() {
    static tbSaveCalls* calls = &systemCalls();
    return calls;
}

}  // namespace

int tbSaveCalls::create(const std::string&, int folder, const char* name, int flags, mode_t mode, int* fd) {
    *fd = ::openat(folder, name, flags, mode);
    return *fd < 0 ? errno : 0;
}

int tbSaveCalls::write(const std::string&, int fd, const void* bytes, size_t size, size_t* written) {
    for (;;) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n >= 0) {
            *written = size_t(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int tbSaveCalls::sync(const std::string&, int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int tbSaveCalls::replace(const std::string&, int folder, const char* from, const char* to) {
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

int tbSaveCalls::remove(const std::string&, int folder, const char* name) {
    return ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
}

tbSaveCalls& tbCurrentSaveCalls() { return *installed(); }

tbSaveCalls* tbSetSaveCalls(tbSaveCalls* calls) {
    tbSaveCalls* previous = installed();
    installed() = calls ? calls : &systemCalls();
    return previous;
}

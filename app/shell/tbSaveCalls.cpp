/*
 * Gives the system's own calls behind tbSaveCalls and a swappable pointer to the set in use. It
 * also gives two helpers that drive any set: tbWriteAll repeats single writes until every byte is
 * out, and tbCopyBytes reads a file from offset 0 in 64 KiB pieces and passes each piece through
 * tbWriteAll.
 */
#include "app/shell/tbSaveCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/sys/renames.h"

namespace {

// A function-local static is built on first use, so the pointer below can start at this set
// without depending on the order statics across files are built.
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
        // Only a write interrupted before any byte (EINTR) is tried again; a short count is
        // success, and tbWriteAll loops on it.
        if (errno != EINTR) return errno;
    }
}

int tbSaveCalls::sync(const std::string&, int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int tbSaveCalls::replace(const std::string&, int folder, const char* from, const char* to) {
    return ::renameat(folder, from, folder, to) == 0 ? 0 : errno;
}

int tbSaveCalls::placeNew(const std::string&, int folder, const char* from, const char* to) {
    return sys::renameNoReplace(folder, from, folder, to);
}

int tbSaveCalls::remove(const std::string&, int folder, const char* name) {
    return ::unlinkat(folder, name, 0) == 0 ? 0 : errno;
}

tbSaveCalls& tbCurrentSaveCalls() { return *installed(); }

tbSaveCalls* tbSetSaveCalls(tbSaveCalls* calls) {
    tbSaveCalls* previous = installed();
    // Null puts the system set back, so the installed pointer is never null.
    installed() = calls ? calls : &systemCalls();
    return previous;
}

int tbWriteAll(tbSaveCalls& calls, const std::string& target, int fd, const char* bytes, size_t size) {
    while (size > 0) {
        size_t written = 0;
        if (const int code = calls.write(target, fd, bytes, size, &written)) return code;
        // A write that moves no bytes counts as EIO, since the loop would otherwise never end.
        if (written == 0) return EIO;
        bytes += written;
        size -= written;
    }
    return 0;
}

int tbCopyBytes(tbSaveCalls& calls, const std::string& target, int in, int out,
                const std::function<void(std::string_view)>& copied) {
    std::vector<char> buffer(1 << 16);
    for (off_t offset = 0;;) {
        // pread reads at an explicit offset and leaves `in`'s own file position untouched. For
        // example, a 150,000-byte file goes as 65,536, 65,536 and 18,928 bytes, then a read of 0
        // ends the copy with 0.
        const ssize_t n = ::pread(in, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) return 0;
        if (const int code = tbWriteAll(calls, target, out, buffer.data(), size_t(n))) return code;
        // `copied` sees a piece only after all of it has been written.
        if (copied) copied(std::string_view(buffer.data(), size_t(n)));
        offset += n;
    }
}

#include "platform/sys/flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/fileDescriptor.h"

namespace sys {

int flushFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int flushFolder(int folder) {
    // An O_PATH descriptor cannot be flushed itself; "." through it opens
    // the very folder, not whatever its path names now.
    const FileDescriptor opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) return errno;
    return flushFile(opened.get());
}

}  // namespace sys

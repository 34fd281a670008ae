#include "platform/sys/privateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

int openOwnFolderAt(int parent, const std::string& name) {
    ::mkdirat(parent, name.c_str(), 0700);
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    // One another user may write could hold what that user put there.
    const bool own = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
                     !(status.st_mode & 022) && ((status.st_mode & 0777) == 0700 || fchmod(fd, 0700) == 0);
    if (own) return fd;
    close(fd);
    return -1;
}

}  // namespace sys

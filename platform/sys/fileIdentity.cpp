#include "platform/sys/fileIdentity.h"

#include <fcntl.h>

namespace sys {

bool nameLeadsTo(int folder, const std::string& name, int fd) {
    struct stat named {}, open {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           sameFile(named, open);
}

}  // namespace sys

#include "platform/sys/fileIdentity.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/sys/fileDescriptor.h"

namespace sys {

FileBirth fileBirth(int fd) {
    FileBirth birth;
    struct statx status {};
    // A birth time of 0 is one the file system did not keep (ext4 with
    // small inodes tells it so).
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &status) == 0 && (status.stx_mask & STATX_BTIME) &&
        (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0)) {
        birth.time = time_t(status.stx_btime.tv_sec);
        birth.text = "t" + std::to_string(status.stx_btime.tv_sec) + "." + std::to_string(status.stx_btime.tv_nsec);
        return birth;
    }
    // The generation is asked of a file open for reading: the very file, by
    // the kernel's leave.
    const FileDescriptor readable(
        ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int generation = 0;
    if (readable && ::ioctl(readable.get(), FS_IOC_GETVERSION, &generation) == 0)
        birth.text = "g" + std::to_string(unsigned(generation));
    return birth;
}

bool nameLeadsTo(int folder, const std::string& name, int fd) {
    struct stat named {}, open {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
           sameFile(named, open);
}

}  // namespace sys

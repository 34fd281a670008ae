#include "platform/ui/guardFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sys/fileLock.h"

namespace ui {

namespace {

// The folder's own lock, held while the object lives, when it could be had
// by the deadline; `code` says why not.
class FolderLock {
public:
    FolderLock(int folder, std::chrono::steady_clock::time_point deadline) : folder_(folder) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        code_ = sys::lockWithPatience(folder, left);
    }
    ~FolderLock() {
        if (held()) flock(folder_, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return code_ == 0; }
    int code() const { return code_; }

private:
    int folder_;
    int code_ = 0;
};

// What holds a name, in words ("another user's folder").
std::string described(const struct stat& status) {
    const char* kind = S_ISDIR(status.st_mode)    ? "folder"
                       : S_ISLNK(status.st_mode)  ? "link"
                       : S_ISREG(status.st_mode)  ? "file"
                       : S_ISSOCK(status.st_mode) ? "socket"
                                                  : "special file";
    return std::string(status.st_uid == geteuid() ? "a " : "another user's ") + kind;
}

}  // namespace

bool isOwnLockFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

bool isNoFolder(const struct stat& status) { return !S_ISDIR(status.st_mode); }

bool clearName(int folder, const std::string& folderPath, const std::string& name, MayStay mayStay,
               const Clearing& clearing, std::string* why) {
    const std::string path = folderPath + "/" + name;
    // Whether the name holds something that must go; false with `*why`
    // empty when it holds nothing or what may stay.
    const auto mustGo = [&](struct stat* status) {
        if (fstatat(folder, name.c_str(), status, AT_SYMLINK_NOFOLLOW) == 0) return !mayStay(*status);
        if (errno != ENOENT) *why = path + " could not be looked at: " + std::strerror(errno);
        return false;
    };
    why->clear();
    struct stat status {};
    if (!mustGo(&status)) return why->empty();
    if (clearing.beforeClearing) clearing.beforeClearing();
    const FolderLock lock(folder, clearing.deadline);
    if (!lock.held()) {
        *why = path + " could not be cleared (the folder's lock was not had: " + std::strerror(lock.code()) + ")";
        return false;
    }
    // Looked at again under the lock: another start may have cleared the
    // name and put its own lock file there meanwhile.
    if (!mustGo(&status)) return why->empty();
    if (unlinkat(folder, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) == 0) return true;
    *why = path + " is " + described(status) + " and cannot be removed: " + std::strerror(errno);
    return false;
}

int openOwnLockFile(int folder, const std::string& folderPath, const std::string& name, const Clearing& clearing,
                    std::string* why) {
    const std::string path = folderPath + "/" + name;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!clearName(folder, folderPath, name, isOwnLockFile, clearing, why)) return -1;
        const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              0600);
        if (fd < 0) {
            // Replaced between the look and the open: look again.
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR) continue;
            *why = "the lock file " + path + " could not be made: " + std::strerror(errno);
            return -1;
        }
        struct stat status {};
        if (fstat(fd, &status) == 0 && isOwnLockFile(status)) {
            if ((status.st_mode & 07777) != kGuardFileMode) fchmod(fd, kGuardFileMode);
            return fd;
        }
        close(fd);
    }
    *why = "the lock file " + path + " was replaced each time it was made";
    return -1;
}

}  // namespace ui

#include "platform/sys/privateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/sys/folders.h"

namespace sys {

namespace {

// The folder at `path` opened, when it is a folder (a link is not followed)
// that this user owns and nobody else may enter; -1 otherwise. A folder this
// start has just made is given its mode first (the umask may have taken
// bits the owner needs).
int openIfPrivate(const std::string& path, bool justMade) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    bool isPrivate = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
    if (isPrivate && justMade && (status.st_mode & 0777) != 0700)
        isPrivate = fchmod(fd, 0700) == 0 && fstat(fd, &status) == 0;
    if (isPrivate && (status.st_mode & 0777) == 0700) return fd;
    close(fd);
    return -1;
}

// This host's name as a file-name part: letters, digits, '-' and '.' kept,
// the rest '_'.
std::string hostNamePart() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    std::string part = name;
    for (char& c : part)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return part;
}

std::string cacheHome() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // The XDG rule: a relative path is no cache home.
    if (cache && cache[0] == '/') return cache;
    return homeFolder() + "/.cache";
}

}  // namespace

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

PrivateFolder::PrivateFolder(const std::string& ownName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        fd_ = openIfPrivate(runtime, false);
        if (fd_ >= 0) {
            path_ = runtime;
            return;
        }
    }
    const std::string cache = cacheHome();
    // No home known: no folder relative to wherever the program was started.
    if (cache[0] != '/') return;
    mkdir(cache.c_str(), 0700);
    const std::string own = cache + "/" + ownName + "-" + hostNamePart();
    const bool made = mkdir(own.c_str(), 0700) == 0;
    fd_ = openIfPrivate(own, made);
    if (fd_ >= 0) path_ = own;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace sys

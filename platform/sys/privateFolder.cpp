#include "platform/sys/privateFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <vector>

namespace sys {

namespace {

// The folder at `path` opened, when it is a folder (a link is not followed)
// that this user owns, nobody else may enter and this user may write in; -1
// otherwise. A folder this start has just made is given its mode first (the
// umask may have taken bits the owner needs).
int openIfPrivate(const std::string& path, bool justMade) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status {};
    bool isPrivate = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
    if (isPrivate && justMade && (status.st_mode & 0777) != 0700)
        isPrivate = fchmod(fd, 0700) == 0 && fstat(fd, &status) == 0;
    struct statvfs fileSystem {};
    const bool writable = fstatvfs(fd, &fileSystem) == 0 && !(fileSystem.f_flag & ST_RDONLY);
    if (isPrivate && writable && (status.st_mode & 0777) == 0700) return fd;
    close(fd);
    return -1;
}

// The folder `name` in `parent` (an absolute path), made when missing, opened
// when it passes the checks; -1 otherwise.
int openOwnFolder(const std::string& parent, const std::string& name, std::string* path) {
    if (parent.empty() || parent[0] != '/') return -1;
    *path = parent + "/" + name;
    const bool made = mkdir(path->c_str(), 0700) == 0;
    return openIfPrivate(*path, made);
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

// The home the password database names for this user; empty when none.
std::string passwordHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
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

PrivateFolderPlaces PrivateFolderPlaces::ofThisUser() {
    return {"/run/user/" + std::to_string(geteuid()), "/tmp", passwordHome()};
}

PrivateFolder::PrivateFolder(const std::string& ownName, const PrivateFolderPlaces& places) {
    const std::string user = std::to_string(geteuid());
    if (!places.runtime.empty() && places.runtime[0] == '/') {
        fd_ = openIfPrivate(places.runtime, false);
        path_ = places.runtime;
    }
    if (fd_ < 0) fd_ = openOwnFolder(places.sharedTemp, ownName + "-" + user, &path_);
    if (fd_ < 0 && !places.home.empty() && places.home[0] == '/') {
        // The cache folder is the user's to have; a missing one is made.
        mkdir((places.home + "/.cache").c_str(), 0700);
        fd_ = openOwnFolder(places.home + "/.cache", ownName + "-" + user + "-" + hostNamePart(), &path_);
    }
    if (fd_ < 0) path_.clear();
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) close(fd_);
}

}  // namespace sys

#include "platform/sys/privateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <vector>

#include "platform/sys/folders.h"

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

// A name as a file-name part: letters, digits, '-' and '.' kept, the rest '_'.
std::string namePart(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    return name;
}

// This machine's name as a file-name part: its id (systemd's, or D-Bus's on
// a system without it), which stays while the host name changes; the host
// name when it has none.
std::string machineNamePart() {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (std::getline(in, id) && !id.empty()) return namePart(id);
    }
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
    return namePart(name);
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
    return {"/run/user/" + std::to_string(geteuid()), "/tmp", passwordHomeFolder(), machineNamePart()};
}

std::vector<PrivateFolder> openPrivateFolders(const std::string& ownName, const PrivateFolderPlaces& places) {
    const std::string user = std::to_string(geteuid());
    std::vector<PrivateFolder> folders;
    auto add = [&](int fd, const std::string& path) {
        if (fd >= 0) folders.push_back(PrivateFolder(FileDescriptor(fd), path));
    };
    if (!places.runtime.empty() && places.runtime[0] == '/') add(openIfPrivate(places.runtime, false), places.runtime);
    std::string path;
    add(openOwnFolder(places.sharedTemp, ownName + "-" + user, &path), path);
    if (!places.home.empty() && places.home[0] == '/') {
        // The cache folder is the user's to have; a missing one is made.
        mkdir((places.home + "/.cache").c_str(), 0700);
        add(openOwnFolder(places.home + "/.cache", ownName + "-" + user + "-" + places.machine, &path), path);
    }
    return folders;
}

}  // namespace sys

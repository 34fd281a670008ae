// A folder only this user may enter, for what no other user may touch or
// take: the lock that decides which process runs, the socket beside it.
//
// $XDG_RUNTIME_DIR when it is one: a real folder (not a link), owned by this
// user, entered by nobody else (mode 0700; an ACL that lets anyone else in
// shows in the mode too). Otherwise (unset, another user's as a `sudo` that
// keeps the environment leaves it, or open to others) a folder of the
// program's own under the cache home ($XDG_CACHE_HOME, else $HOME/.cache),
// named for this host as well (a home shared by several machines must not
// join what each of them decides), made 0700 when missing and checked the
// same way. Every check is made on the folder as opened (without following a
// link) and every use goes through that open folder, so a name swapped after
// the check gains nothing.
#pragma once

#include <string>

namespace sys {

// Opens the folder `name` in the open folder `parent` (AT_FDCWD: a path),
// making it (0700) when missing, when it is a folder (not a link) of this
// user's that no one else may write; its mode is narrowed to 0700. The
// descriptor (O_RDONLY|O_DIRECTORY), or -1.
int openOwnFolderAt(int parent, const std::string& name);

class PrivateFolder {
public:
    // Opens the runtime folder, else the folder `ownName`-<host> under the
    // cache home; isOpen() is false when neither passes the checks.
    explicit PrivateFolder(const std::string& ownName);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The open folder (for openat and its kin), and the path it was opened by.
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace sys

// A folder only this user may enter, for what no other user may touch or
// take: the lock that decides which process runs, the socket beside it.
//
// Which folder it is depends on the user alone, never on the variables a
// start happens to have (a start from a desktop, `su`, cron, ssh or
// `sudo -E` sees different ones, and every start of the user must meet the
// same lock). It is the first of these that passes the checks:
//  - the runtime folder the system gives the user (/run/user/<uid>);
//  - a folder of the program's own in /tmp, named with the user id;
//  - a folder of the program's own in the cache folder of the home the
//    password database names, named with the user id and the host (a home
//    shared by several machines must not join what each of them decides).
// A folder passes when it is a real folder (not a link), owned by this
// user, entered by nobody else (mode 0700; an ACL that lets anyone else in
// shows in the mode too) and writable (a read-only runtime folder is passed
// over). A folder of the program's own is made 0700 when missing; one that
// another user made first is passed over, so nobody can switch the guard off
// by taking a name. Every check is made on the folder as opened (without
// following a link) and every use goes through that open folder, so a name
// swapped after the check gains nothing.
#pragma once

#include <string>

namespace sys {

// Where the private folder may be, in the order tried.
struct PrivateFolderPlaces {
    std::string runtime;     // used as it is
    std::string sharedTemp;  // <ownName>-<uid> is made in it
    std::string home;        // .cache/<ownName>-<uid>-<host> is made under it
    // This user's: /run/user/<uid>, /tmp and the password database's home
    // (empty when it names none).
    static PrivateFolderPlaces ofThisUser();
};

// Opens the folder `name` in the open folder `parent` (AT_FDCWD: a path),
// making it (0700) when missing, when it is a folder (not a link) of this
// user's that no one else may write; its mode is narrowed to 0700. The
// descriptor (O_RDONLY|O_DIRECTORY), or -1.
int openOwnFolderAt(int parent, const std::string& name);

class PrivateFolder {
public:
    // Opens the first of `places` that passes the checks; isOpen() is false
    // when none does.
    explicit PrivateFolder(const std::string& ownName,
                           const PrivateFolderPlaces& places = PrivateFolderPlaces::ofThisUser());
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

// Folders only this user may enter, for what no other user may touch or
// take: the locks that decide which process runs, the sockets beside them.
//
// Which folders they are depends on the user and the machine alone, never
// on the variables a start happens to have (a start from a desktop, `su`,
// cron, ssh or `sudo -E` sees different ones, and every start of the user
// must meet the same locks). The places are:
//  - the runtime folder the system gives the user (/run/user/<uid>);
//  - a folder of the program's own in /tmp, named with the user id;
//  - a folder of the program's own in the cache folder of the home the
//    password database names, named with the user id and the machine (a
//    home shared by several machines must not join what each of them
//    decides; the machine is named by its id, which a change of host name
//    leaves as it is).
// Which of them pass the checks may change between two starts (the login
// session makes the runtime folder after an editor started, a sandbox shows
// it read-only, another user's folder in /tmp comes and goes), so a start
// is given every one that passes, and a guard that holds its lock in each
// of them meets every later start that shares one place with it.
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
#include <vector>

#include "platform/sys/fileDescriptor.h"

namespace sys {

// Where the private folders may be, in the order a guard takes them.
struct PrivateFolderPlaces {
    std::string runtime;     // used as it is
    std::string sharedTemp;  // <ownName>-<uid> is made in it
    std::string home;        // .cache/<ownName>-<uid>-<machine> is made under it
    std::string machine;     // names this machine in the home's folder
    // This user's: /run/user/<uid>, /tmp, the password database's home
    // (empty when it names none) and this machine's id (its host name when
    // it has none).
    static PrivateFolderPlaces ofThisUser();
};

// Opens the folder `name` in the open folder `parent` (AT_FDCWD: a path),
// making it (0700) when missing, when it is a folder (not a link) of this
// user's that no one else may write; its mode is narrowed to 0700. The
// descriptor (O_RDONLY|O_DIRECTORY), or -1.
int openOwnFolderAt(int parent, const std::string& name);

class PrivateFolder {
public:
    // The open folder (for openat and its kin), and the path it was opened by.
    int fd() const { return fd_.get(); }
    const std::string& path() const { return path_; }

private:
    PrivateFolder(FileDescriptor fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}
    friend std::vector<PrivateFolder> openPrivateFolders(const std::string& ownName,
                                                         const PrivateFolderPlaces& places);

    FileDescriptor fd_;
    std::string path_;
};

// Every one of `places` whose folder passes the checks, opened, in the
// order of the places (none when none does); `ownName` names the folders
// of the program's own.
std::vector<PrivateFolder> openPrivateFolders(const std::string& ownName,
                                              const PrivateFolderPlaces& places = PrivateFolderPlaces::ofThisUser());

}  // namespace sys

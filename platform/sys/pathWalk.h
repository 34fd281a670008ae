// The one path walk of the editor's file readers and writers (the save,
// the site export, the log, every named file read): a path is resolved a component at a time from an open folder, so
// every symbolic link met on the way is seen and judged, not only the last
// name, and what the path really leads to is known.
//
// - Each component is opened with openat(O_PATH|O_NOFOLLOW); a link is read
//   with readlinkat and its text walked in turn. At most 40 links are
//   followed in one walk (the kernel's own limit); beyond that: ELOOP.
// - Every link met, in the folder part, at the last name and along a chain,
//   is followed only when the follower (the effective user) or root made
//   it, whatever folder it stands in: a sticky shared one, one anyone may
//   write, the follower's own, or another user's own. The kernel's
//   protected-links rule (fs.protected_symlinks) also trusts a link its
//   folder's owner made, and only in sticky folders; but a user's link in
//   her own folder steers the follower just as well: a teammate's link in a
//   shared project folder, one left in a folder that changed hands, or hers
//   in her `TolvaneSim` inside a shared folder could otherwise make the
//   follower read a pipe of theirs or write any file of the follower's
//   (root's, under sudo).
// - "Beneath" mode keeps a relative name under the folder it starts from:
//   an absolute path, ".." above the start, or a link leading out fails
//   with EXDEV (no name can lead out of it, as openat2's RESOLVE_BENEATH).
//
// The walk reports the folder the last name really lives in (open, O_PATH)
// and that name, so a caller creates, opens or renames there with
// O_NOFOLLOW and never follows a link by hand; and the real path, for the
// question "replace the file?" to name the file that would really change.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/refusalWords.h"

namespace sys {

// At most this many links are followed in one walk.
inline constexpr int kMaxLinksFollowed = 40;

struct WalkOptions {
    // Keep the walk under the folder it starts from (EXDEV otherwise).
    bool beneath = false;
    // Follow a link at the last name (else it is reported as the entry).
    bool followLast = true;
};

struct WalkedPath {
    // 0 when the folder of the last name was reached; else the errno code
    // (ENOENT: a folder on the way is missing; ENOTDIR; ELOOP: too many
    // links; EXDEV: out of the start in beneath mode; EACCES with
    // `foreignLink`: a link neither the follower nor root made; EISDIR:
    // the path names a folder, "." or "..", not an entry).
    int error = 0;
    bool foreignLink = false;  // the walk stopped at a link another user made
    RefusedLink refusedLink;   // with `foreignLink`: that link, its owner and where it leads, for the words
    bool throughLink = false;  // a link was followed somewhere on the way
    // The folder the last name really lives in (O_PATH|O_DIRECTORY), and
    // that name there (one component, never a followed link).
    FileDescriptor folder;
    std::string name;
    // Whether something is at `name` in `folder`, and its lstat when so.
    bool exists = false;
    struct stat status {};
    // The real path of folder/name ("" when the folder has no path any more).
    std::string path;
};

// Walks `path` (absolute, or relative to `start`: an open folder or
// AT_FDCWD) by the rules above.
WalkedPath walkPath(int start, const std::string& path, const WalkOptions& options = {});

// What stands at a path the walk found nothing at (`exists` false):
// nothing; a link leading nowhere (`dangling`); or a link the kernel
// resolves by its own rules (`kernelFinds`, with what it finds in
// `status`), as /dev/stdin leads through /proc to a pipe or a terminal
// that has no name to walk to. Nothing is opened: the answer only tells
// the user what is there.
struct MissingTarget {
    bool dangling = false;
    bool kernelFinds = false;
    struct stat status {};
};
MissingTarget lookAtMissing(int start, const std::string& path);

// Opens `relative` under the open folder `start` so that no name can lead
// out of it, with open(2)'s `flags` and `mode` (O_NOFOLLOW is implied at the
// last name unless `followLinks`). With `followLinks` false no link is
// followed anywhere (ELOOP); the kernel's openat2 RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS does it where it has them. With links followed, the
// walk above (its link-owner rule) finds the folder, then the name is
// opened there. The new descriptor, or -1 with errno set.
int openBeneath(int start, const std::string& relative, int flags, mode_t mode, bool followLinks);

// Whether a link (its lstat) is the follower's (the effective user's) or
// root's: the only links the walk follows.
bool isOwnLink(const struct stat& link);

// The path the kernel gives for an open descriptor (/proc/self/fd): ""
// when it has none (the file has no name any more).
std::string pathOfOpened(int fd);

}  // namespace sys

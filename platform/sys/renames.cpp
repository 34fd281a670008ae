/*
 * Gives a file or folder a new name without replacing anything there. renameat2 with
 * RENAME_NOREPLACE is tried first. Where the kernel or file system refuses rename flags, a file
 * gets a second hard link and then loses its old name, while a folder has an empty placeholder
 * made at the target and a plain rename put over it. Each fallback step fails with EEXIST rather
 * than replace.
 */
#include "platform/sys/renames.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/sys/fileIdentity.h"
#include "platform/sys/placeholders.h"

namespace sys {
namespace {

bool statusOf(int folder, const std::string& name, struct stat& status) {
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// A second link at `to`, then `from` removed while both still lead to it.
int linkThenUnlink(int fromFolder, const std::string& from, int toFolder, const std::string& to) {
    // linkat failing with EPERM, EOPNOTSUPP or ENOSYS means the file system takes no second link,
    // which maps to kNoPlacingRename; EEXIST and other codes pass through.
    if (::linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0)
        return errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS ? kNoPlacingRename : errno;
    struct stat linked, left;
    // Someone who may write in the folder put another file at `from` since:
    // the name given is kept, theirs is not removed.
    if (statusOf(toFolder, to, linked) && statusOf(fromFolder, from, left) && sameFile(linked, left))
        ::unlinkat(fromFolder, from.c_str(), 0);
    // Still 0 when `from` was left in place, because `to` already names the file.
    return 0;
}

// An empty folder made at `to`, replaced by `from` with a plain rename.
int makeThenRenameOnto(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                       const StampBook* placeholders) {
    PlaceholderStamp stamp(placeholders, toFolder, to);
    // A stamp that cannot be written stops the move before anything is made.
    if (stamp.error() != 0) return stamp.error();
    if (::mkdirat(toFolder, to.c_str(), 0700) != 0) return errno;
    struct stat made, now;
    if (!statusOf(toFolder, to, made)) return errno;
    stamp.made(made);
    if (::renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0) return 0;
    const int code = errno;
    // The placeholder is removed only while it is still the folder made here, so a folder someone
    // else put at `to` stays.
    if (statusOf(toFolder, to, now) && sameFile(made, now)) ::unlinkat(toFolder, to.c_str(), AT_REMOVEDIR);
    // ENOTEMPTY means something with entries stands at `to`, which is reported as EEXIST, as the
    // one-step rename would.
    return code == ENOTEMPTY ? EEXIST : code;
}

}  // namespace

int renameNoReplace(int fromFolder, const std::string& from, int toFolder, const std::string& to,
                    const StampBook* placeholders) {
    if (::renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    const int code = errno;
    // Any failure other than refused flags, such as EEXIST, is final.
    if (!exchangeUnsupported(code)) return code;
    struct stat moved;
    // An lstat picks the fallback, so a link at `from` is moved as a file even when it leads to a
    // folder.
    if (!statusOf(fromFolder, from, moved)) return errno;
    return S_ISDIR(moved.st_mode) ? makeThenRenameOnto(fromFolder, from, toFolder, to, placeholders)
                                  : linkThenUnlink(fromFolder, from, toFolder, to);
}

std::string renameReason(int code) {
    if (code == kNoPlacingRename)
        return "its file system can give a file no name without replacing what is there (it takes neither a "
               "rename that keeps the target nor a second link)";
    return std::strerror(code);
}

int exchangeNames(int folderA, const std::string& a, int folderB, const std::string& b) {
    return ::renameat2(folderA, a.c_str(), folderB, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool exchangeUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace sys

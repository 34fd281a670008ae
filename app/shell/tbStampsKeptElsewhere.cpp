#include "app/shell/tbStampsKeptElsewhere.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/shell/tbKeptBytes.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/flush.h"
#include "platform/sys/privateFolder.h"
#include "platform/sys/renames.h"

namespace {

// The identity of the open folder `fd`, as a stamp names its folder.
bool isFolderOf(int fd, const sys::Stamp& stamp) {
    struct stat status {};
    return fd >= 0 && ::fstat(fd, &status) == 0 && status.st_dev == stamp.folderDevice &&
           status.st_ino == stamp.folderInode;
}

// Moves the file a stamp names in the open folder `from` into the open
// folder `to`, under the same name, stamping it there first: a kill between
// leaves the new stamp with no file (forgotten when met) and the old one,
// taken in again at the next look. True once the old stamp may go.
bool moveStampedFile(const sys::StampBook& book, const sys::Stamp& stamp, int from, int to) {
    struct stat there {};
    if (::fstat(to, &there) != 0) return false;
    sys::Stamp moved = stamp;
    moved.folderDevice = there.st_dev;
    moved.folderInode = there.st_ino;
    const int recorded = book.record(moved, true);
    if (recorded != 0 && recorded != EEXIST) return false;
    const int code = sys::renameNoReplace(from, stamp.name, to, stamp.name);
    // Gone already: its stamp is of nothing, and goes too.
    if (code != 0 && code != ENOENT) {
        book.forget(moved);
        return false;
    }
    sys::flushFolder(to);
    sys::flushFolder(from);
    return true;
}

}  // namespace

bool tbStampsKeptElsewhere() { return sys::StampBook::keptElsewhere(kSaveStateFolder).isOpen(); }

void tbTakeInStampsKeptElsewhere(const sys::StampBook& book) {
    if (!book.isOpen() || !book.elsewhere().to.empty()) return;
    const sys::StampBook left = sys::StampBook::keptElsewhere(kSaveStateFolder);
    if (!left.isOpen()) return;
    const sys::FileDescriptor leftKept(
        ::openat(left.programFolder(), kSaveKeptFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    sys::FileDescriptor kept;  // made when a file is to move into it
    for (const sys::Stamp& stamp : left.everyStamp()) {
        if (isFolderOf(leftKept.get(), stamp)) {
            if (!kept) kept = sys::FileDescriptor(sys::openOwnFolderAt(book.programFolder(), kSaveKeptFolder));
            if (!kept || !moveStampedFile(book, stamp, leftKept.get(), kept.get())) continue;
        } else if (const int code = book.record(stamp, true); code != 0 && code != EEXIST) {
            continue;
        }
        left.forget(stamp);
    }
    // Only empty folders go: anything else in them stays where it is.
    ::unlinkat(left.programFolder(), kSaveKeptFolder, AT_REMOVEDIR);
    if (::unlinkat(left.programFolder(), "stamps", AT_REMOVEDIR) == 0) ::rmdir(left.programFolderPath().c_str());
}

/*
 * Opens a file by name for writing. The name is found with walkPath, and anything there that is
 * not a regular file, or a link leading nowhere, is refused. The file is checked again through the
 * opened descriptor and emptied only after that check. Every outcome comes back in FileForWriting,
 * and fileForWritingFailure turns a refusal into words.
 */
#include "platform/sys/fileForWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/pathWalk.h"

namespace sys {
namespace {

// A result with no descriptor, carrying the system's reason.
FileForWriting refused(int error) {
    FileForWriting opened;
    opened.error = error;
    return opened;
}

// Keeps only the S_IFMT bits so the words can name what was found.
FileForWriting notAFile(mode_t kind) {
    FileForWriting opened = refused(EINVAL);
    opened.kind = kind & S_IFMT;
    return opened;
}

}  // namespace

FileForWriting openFileForWriting(const std::string& path, mode_t mode) {
    const WalkedPath walked = walkPath(AT_FDCWD, path);
    if (walked.error) {
        FileForWriting opened = refused(walked.error);
        opened.foreignLink = walked.foreignLink;
        opened.refusedLink = walked.refusedLink;
        return opened;
    }
    if (walked.exists && !S_ISREG(walked.status.st_mode)) return notAFile(walked.status.st_mode);
    if (!walked.exists) {
        const MissingTarget missing = lookAtMissing(AT_FDCWD, path);
        // A link leading to a regular file is reported as a link; any other target is reported by
        // its own kind, for example /dev/stdin as a device.
        if (missing.kernelFinds) return notAFile(S_ISREG(missing.status.st_mode) ? S_IFLNK : missing.status.st_mode);
        if (missing.dangling) {
            FileForWriting opened = refused(ENOENT);
            opened.danglingLink = true;
            return opened;
        }
    }
    FileForWriting opened;
    // O_NOFOLLOW makes the open fail if a link appears at the name after the walk. O_CREAT is used
    // without O_TRUNC so nothing is emptied before the type check.
    opened.file = FileDescriptor(::openat(walked.folder.get(), walked.name.c_str(),
                                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    // On each early return the descriptor, if open, is closed with `opened`.
    if (!opened.file) return refused(errno);
    struct stat status {};
    if (::fstat(opened.file.get(), &status) != 0) return refused(errno);
    // Something else put at the name since the walk looked.
    if (!S_ISREG(status.st_mode)) return notAFile(status.st_mode);
    if (::ftruncate(opened.file.get(), 0) != 0) return refused(errno);
    return opened;
}

std::string fileForWritingFailure(const FileForWriting& opened) {
    Refusal refusal;
    refusal.kind = opened.kind;
    refusal.danglingLink = opened.danglingLink;
    refusal.link = opened.refusedLink;
    refusal.error = opened.error;
    return refusalWords(refusal, RefusedUse::writing);
}

}  // namespace sys

#include "app/shell/tbSaveTarget.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/sys/fileLock.h"

namespace {

tbSaveTarget refused(tbSaveTarget target, tbSaveRefusal refusal, int code) {
    target.refusal = refusal;
    target.code = code;
    target.file = sys::FileDescriptor();
    return target;
}

}  // namespace

tbSaveTarget tbOpenSaveTarget(const std::string& path) {
    tbSaveTarget target;
    target.path = path;
    sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    if (walked.foreignLink) return refused(std::move(target), tbSaveRefusal::foreignLink, EACCES);
    if (walked.error == EISDIR) return refused(std::move(target), tbSaveRefusal::notAFile, EISDIR);
    if (walked.error == ELOOP || walked.error == EXDEV)
        return refused(std::move(target), tbSaveRefusal::unreachable, walked.error);
    if (walked.error != 0) return refused(std::move(target), tbSaveRefusal::folder, walked.error);
    target.folder = std::move(walked.folder);
    target.name = walked.name;
    if (walked.throughLink && !walked.path.empty()) target.path = walked.path;
    if (!walked.exists) return target;  // nothing there: a new file
    if (!S_ISREG(walked.status.st_mode))
        return refused(std::move(target), tbSaveRefusal::notAFile, S_ISDIR(walked.status.st_mode) ? EISDIR : 0);
    // Whether the user may write it is the kernel's to say.
    sys::LockedFile locked = sys::lockNamedFile(target.folder.get(), target.name, O_WRONLY);
    switch (locked.outcome) {
        case sys::LockOutcome::locked: break;
        case sys::LockOutcome::openFailed:
            return refused(std::move(target), tbSaveRefusal::notWritable, locked.error);
        case sys::LockOutcome::notAFile: return refused(std::move(target), tbSaveRefusal::notAFile, locked.error);
        case sys::LockOutcome::busy:
        case sys::LockOutcome::moved: return refused(std::move(target), tbSaveRefusal::busy, locked.error);
    }
    target.file = std::move(locked.fd);
    target.old = locked.status;
    return target;
}

std::string tbFileASaveChanges(const std::string& path) {
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, path);
    if (walked.foreignLink) {
        // Another user's link at the name is there (the save refuses it and
        // says why); one in the folder part leaves nothing known at the name.
        const sys::WalkedPath itself = sys::walkPath(AT_FDCWD, path, {.beneath = false, .followLast = false});
        return itself.foreignLink ? "" : path;
    }
    // A link that leads nowhere replaces nothing: the save makes the file.
    if (walked.error != 0 || !walked.exists) return "";
    return walked.throughLink && !walked.path.empty() ? walked.path : path;
}

#include "app/shell/tbKeptBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTemporary.h"
#include "platform/sys/pathWalk.h"
#include "platform/sys/privateFolder.h"

namespace {

// As its maker left it: what a user made or changed is the user's.
bool isAsMade(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 && st.st_nlink == 1;
}

bool isFolder(const struct stat& folder, const sys::Stamp& stamp) {
    return folder.st_dev == stamp.folderDevice && folder.st_ino == stamp.folderInode;
}

tbFileDescriptor keptFolder(const sys::StampBook& stamps) {
    if (!stamps.isOpen()) return tbFileDescriptor();
    return tbFileDescriptor(sys::openOwnFolderAt(stamps.programFolder(), kSaveKeptFolder));
}

void syncFolder(int folder) {
    const tbFileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

std::string pathIn(int folder, const std::string& name) {
    const std::string there = sys::pathOfOpened(folder);
    return (there == "/" ? "" : there) + "/" + name;
}

}  // namespace

std::optional<tbKeptCopy> tbFindKeptCopy(const sys::StampBook& stamps, int fileFolder, const struct stat& file) {
    if (!stamps.isOpen()) return std::nullopt;
    struct stat beside {}, keptStatus {};
    if (::fstat(fileFolder, &beside) != 0) return std::nullopt;
    const tbFileDescriptor kept = keptFolder(stamps);
    if (kept && ::fstat(kept.get(), &keptStatus) != 0) return std::nullopt;
    for (sys::Stamp& stamp : stamps.all(kSaveStampOldBytes)) {
        if (stamp.targetDevice != file.st_dev || stamp.targetInode != file.st_ino) continue;
        const int folder = isFolder(beside, stamp) ? fileFolder : kept && isFolder(keptStatus, stamp) ? kept.get() : -1;
        if (folder < 0) continue;
        struct stat st {};
        if (::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) stamps.forget(stamp.id);
            continue;
        }
        if (st.st_dev != stamp.device || st.st_ino != stamp.inode || !isAsMade(st)) continue;
        tbKeptCopy copy;
        copy.folder = tbFileDescriptor(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        copy.file = tbFileDescriptor(
            ::openat(folder, stamp.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!copy.folder || !copy.file || ::fstat(copy.file.get(), &st) != 0 || st.st_ino != stamp.inode ||
            st.st_dev != stamp.device)
            continue;
        copy.path = pathIn(folder, stamp.name);
        copy.stamp = std::move(stamp);
        return copy;
    }
    return std::nullopt;
}

bool tbDropKeptCopy(const sys::StampBook& stamps, const tbKeptCopy& copy, const std::string& target) {
    const int code = tbCurrentSaveCalls().remove(target, copy.folder.get(), copy.stamp.name.c_str());
    if (code != 0 && code != ENOENT) return false;
    stamps.forget(copy.stamp.id);
    syncFolder(copy.folder.get());
    return true;
}

int tbPutKeptBytesBack(const std::string& target, int from, int out) {
    // Written by the system's own calls, whatever a test made fail the save;
    // whether the disk then takes them is the installed calls' to say (a
    // failing disk that refuses the flush, as a test makes one).
    static tbSaveCalls system;
    struct stat kept {};
    if (::fstat(from, &kept) != 0 || ::lseek(out, 0, SEEK_SET) != 0) return errno;
    const int code = tbCopyBytes(system, target, from, out);
    if (code != 0) return code < 0 ? errno : code;
    if (::ftruncate(out, kept.st_size) != 0) return errno;
    return tbCurrentSaveCalls().sync(target, out);
}

int tbKeepOldBytes(const std::string& target, const sys::StampBook& stamps, int folder, int file,
                   const struct stat& old, std::optional<tbKeptCopy>& copy) {
    copy.reset();
    // Read through what was opened: the very file, by the kernel's leave.
    const tbFileDescriptor in(::open(("/proc/self/fd/" + std::to_string(file)).c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) return errno;
    if (!stamps.isOpen()) return ENOENT;
    tbFileDescriptor kept;  // outlives the temporary, which may be in it
    std::optional<tbSaveTemporary> temporary(std::in_place, target, folder, &stamps);
    int where = folder;
    // A folder the user may not write: a folder of the user's own instead.
    if (!temporary->isOpen() && (temporary->error() == EACCES || temporary->error() == EPERM ||
                                 temporary->error() == EROFS)) {
        kept = keptFolder(stamps);
        if (!kept) return temporary->error();
        where = kept.get();
        tbRemoveAbandonedSaveTemporaries(where, stamps);
        temporary.emplace(target, where, &stamps);
    }
    if (!temporary->isOpen()) return temporary->error();
    tbSaveCalls& calls = tbCurrentSaveCalls();
    int code = tbCopyBytes(calls, target, in.get(), temporary->fd());
    if (code < 0) return errno;
    if (code == 0) code = calls.sync(target, temporary->fd());
    if (code != 0) return code;
    const std::string id = sys::newStampId();
    const std::string name = kSaveBackupPrefix + id;
    const std::optional<sys::Stamp> stamp =
        sys::stampOf(kSaveStampOldBytes, id, where, name, temporary->fd(), &old, target);
    if (!stamp) return errno;
    // Stamped before it takes its name: a kill between leaves a stamp whose
    // file is not there (forgotten when met) and a temporary that is swept.
    if ((code = stamps.record(*stamp, true)) != 0) return code;
    if ((code = calls.placeNew(target, where, temporary->name().c_str(), name.c_str())) != 0) {
        stamps.forget(id);
        return code;
    }
    temporary->keep();
    syncFolder(where);
    copy.emplace();
    copy->stamp = *stamp;
    copy->folder = tbFileDescriptor(::openat(where, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    copy->file = tbFileDescriptor(::fcntl(temporary->fd(), F_DUPFD_CLOEXEC, 0));
    copy->path = pathIn(where, name);
    return 0;
}

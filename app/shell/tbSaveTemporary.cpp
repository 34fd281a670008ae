#include "app/shell/tbSaveTemporary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveCalls.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/pathWalk.h"

namespace {

constexpr size_t kLetterCount = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// From the kernel's random source: a forked process (a test's child, a
// program started by this one) draws names of its own, not its parent's.
std::string newName() {
    unsigned char bytes[kLetterCount];
    for (size_t got = 0; got < sizeof bytes;) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += size_t(n);
    }
    std::string name = kSaveTemporaryPrefix;
    for (unsigned char byte : bytes) name += kLetters[byte % (sizeof(kLetters) - 1)];
    return name;
}

}  // namespace

tbSaveTemporary::tbSaveTemporary(const std::string& target, int folder, const sys::StampBook* stamps)
    : m_folder(folder), m_stamps(stamps && stamps->isOpen() ? stamps : nullptr), m_target(target) {
    if (m_stamps) {
        int fd = -1;
        m_error = tbCurrentSaveCalls().create(target, folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600, &fd);
        if (m_error == 0) {
            // Locked before it has a name, so no sweep ever sees it unlocked.
            ::flock(fd, LOCK_EX);
            m_fd = fd;
            return;
        }
        // A file system or kernel with no unnamed files: a named one.
        if (m_error != EOPNOTSUPP && m_error != EISDIR && m_error != EINVAL) return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = newName();
        // Stamped before it has the name, as the file it will be is not
        // there yet to name: a kill just after its making leaves a file the
        // next save knows by that stamp and sweeps.
        if (m_stamps) stamp(name);
        int fd = -1;
        m_error = tbCurrentSaveCalls().create(target, folder, name.c_str(),
                                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600, &fd);
        if (m_error != 0) forgetStamp();
        if (m_error == EEXIST) continue;
        if (m_error != 0) return;
        // A cleanup may have taken the new file's lock before this could and
        // removed it: then this holds a file with no name, and starts again.
        if (::flock(fd, LOCK_EX) != 0) {
            m_error = errno;
            ::close(fd);
            ::unlinkat(folder, name.c_str(), 0);
            forgetStamp();
            return;
        }
        if (!sys::nameLeadsTo(folder, name, fd)) {
            ::close(fd);
            forgetStamp();
            continue;
        }
        m_fd = fd;
        m_name = std::move(name);
        // Now by its identity too; the first stamp goes once this one is
        // written (or stays, and still proves the file, if it is not).
        if (m_stamps) {
            std::optional<sys::Stamp> first = std::exchange(m_stamp, std::nullopt);
            stamp(m_name);
            if (!m_stamp) m_stamp = std::move(first);
            else if (first) m_stamps->forget(*first);
        }
        return;
    }
    if (m_error == 0) m_error = EEXIST;
}

void tbSaveTemporary::stamp(const std::string& name) {
    // The target as its folder is now named, whatever way the caller named
    // it: where to look for the temporary beside it later.
    const std::string folder = sys::pathOfOpened(m_folder);
    const std::string target = folder.empty() ? m_target
                                              : (folder == "/" ? "" : folder) + "/" +
                                                    std::filesystem::path(m_target).filename().string();
    const std::string id = sys::newStampId();
    std::optional<sys::Stamp> stamp;
    if (m_fd >= 0) {
        stamp = sys::stampOf(kSaveStampTemporary, id, m_folder, name, m_fd, nullptr, target);
    } else if (struct stat where {}; ::fstat(m_folder, &where) == 0) {
        // No file yet: its identity stays 0, 0 (tbRemoveAbandonedSaveTemporaries).
        stamp.emplace();
        stamp->id = id;
        stamp->kind = kSaveStampTemporary;
        stamp->folderDevice = where.st_dev;
        stamp->folderInode = where.st_ino;
        stamp->name = name;
        stamp->targetPath = target;
    }
    if (stamp && m_stamps->record(*stamp, false) == 0) m_stamp = std::move(stamp);
}

int tbSaveTemporary::giveName() {
    if (!isOpen()) return m_error;
    if (!m_name.empty()) return 0;
    const std::string opened = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = newName();
        // Stamped before it has the name: a kill at any moment after leaves
        // a file the next save knows for its own and sweeps. A book that
        // takes no stamp costs the save nothing but that.
        stamp(name);
        if (::linkat(AT_FDCWD, opened.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_name = std::move(name);
            return 0;
        }
        const int code = errno;
        forgetStamp();
        if (code != EEXIST) return code;
    }
    return EEXIST;
}

tbSaveTemporary::~tbSaveTemporary() {
    if (m_fd < 0) return;
    // Removed while still locked, so no cleanup can mistake it for another's.
    if (!m_name.empty()) ::unlinkat(m_folder, m_name.c_str(), 0);
    forgetStamp();
    ::close(m_fd);
}

void tbSaveTemporary::keep() {
    m_name.clear();
    forgetStamp();
}

void tbSaveTemporary::forgetStamp() {
    if (m_stamps && m_stamp) m_stamps->forget(*m_stamp);
    m_stamp.reset();
}

namespace {

// Whether the file with status `file` in the open folder `folder` has a
// name there that a stamp of a copy of old bytes names (tbKeptBytes.h).
bool isNamedAsKeptCopy(int folder, const struct stat& file, const sys::StampBook& stamps) {
    struct stat where {};
    if (::fstat(folder, &where) != 0) return false;
    for (const sys::StampLabel& label : stamps.labels({kSaveStampOldBytes})) {
        if (label.folderDevice != where.st_dev || label.folderInode != where.st_ino) continue;
        const std::optional<sys::Stamp> stamp = stamps.read(label);
        struct stat named {};
        if (stamp && stamp->device == file.st_dev && stamp->inode == file.st_ino &&
            ::fstatat(folder, stamp->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sys::sameFile(named, file))
            return true;
    }
    return false;
}

}  // namespace

void tbRemoveAbandonedSaveTemporaries(int folder, const sys::StampBook& stamps) {
    struct stat where {};
    if (::fstat(folder, &where) != 0) return;
    for (const sys::StampLabel& label : stamps.labels({kSaveStampTemporary})) {
        // Only those of this folder are read.
        if (label.folderDevice != where.st_dev || label.folderInode != where.st_ino) continue;
        const std::optional<sys::Stamp> read = stamps.read(label);
        if (!read) continue;
        const sys::Stamp& stamp = *read;
        struct stat st {};
        // Looked at before it is opened: a pipe or device is never opened.
        const bool there = ::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!there && errno != ENOENT) continue;
        // Stamped before it was made (no identity yet): the file at its
        // name counts only as its maker made it, made after the stamp. A
        // stamp with nothing there yet may be of a save making it now, and
        // is left to the prune.
        const bool beforeMaking = stamp.device == 0 && stamp.inode == 0;
        if (beforeMaking) {
            if (!there || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600 || st.st_ctime < stamp.written)
                continue;
        } else if (!there || st.st_dev != stamp.device || st.st_ino != stamp.inode) {
            // The file stamped is gone (its save ended, or it was removed).
            stamps.forget(stamp);
            continue;
        }
        // A second name is the copy of old bytes it was becoming when a
        // kill came between the two steps of a rename that gives a name by
        // a link (renameNoReplace where the file system takes no rename
        // flags): that name was stamped before the link, so the copy is
        // whole and the temporary's name is the one to go.
        if (!S_ISREG(st.st_mode) || (st.st_nlink != 1 && !(st.st_nlink == 2 && isNamedAsKeptCopy(folder, st, stamps))))
            continue;
        const sys::FileDescriptor fd(
            ::openat(folder, stamp.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !sys::nameLeadsTo(folder, stamp.name, fd.get()))
            continue;
        if (::unlinkat(folder, stamp.name.c_str(), 0) == 0) stamps.forget(stamp);
    }
}

#include "app/shell/tbKeptBytes.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTemporary.h"
#include "platform/sys/flush.h"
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

sys::FileDescriptor keptFolder(const sys::StampBook& stamps) {
    if (!stamps.isOpen()) return sys::FileDescriptor();
    return sys::FileDescriptor(sys::openOwnFolderAt(stamps.programFolder(), kSaveKeptFolder));
}

// The kept folder when it is there, only to look in: a copy in it counts by
// its stamp and its own status alone.
sys::FileDescriptor existingKeptFolder(const sys::StampBook& stamps) {
    if (!stamps.isOpen()) return sys::FileDescriptor();
    return sys::FileDescriptor(
        ::openat(stamps.programFolder(), kSaveKeptFolder, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string pathIn(int folder, const std::string& name) {
    const std::string there = sys::pathOfOpened(folder);
    return (there == "/" ? "" : there) + "/" + name;
}

// The open file `fd` (open in any way, for writing only included) opened
// again for reading: the very file, by the kernel's leave.
sys::FileDescriptor readable(int fd) {
    return sys::FileDescriptor(::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC));
}

// The folder that holds the copy `stamp` names: the file's own (the name it
// was reached by), the user's kept folder, or that of the name the save
// went through (another name of the same file). -1 when none is.
int folderOfCopy(const sys::Stamp& stamp, int fileFolder, int kept, sys::FileDescriptor& opened) {
    struct stat status {};
    if (fileFolder >= 0 && ::fstat(fileFolder, &status) == 0 && isFolder(status, stamp)) return fileFolder;
    if (kept >= 0 && ::fstat(kept, &status) == 0 && isFolder(status, stamp)) return kept;
    sys::WalkedPath walked = sys::walkPath(AT_FDCWD, stamp.targetPath, {.beneath = false, .followLast = false});
    if (walked.error != 0 || ::fstat(walked.folder.get(), &status) != 0 || !isFolder(status, stamp)) return -1;
    opened = std::move(walked.folder);
    return opened.get();
}

// The devices of the file systems mounted now (/proc/self/mountinfo's
// third field, "major:minor").
std::set<dev_t> mountedDevices() {
    std::set<dev_t> devices;
    std::ifstream info("/proc/self/mountinfo");
    for (std::string line; std::getline(info, line);) {
        std::istringstream fields(line);
        std::string id, parent;
        unsigned major = 0, minor = 0;
        char colon = 0;
        if (fields >> id >> parent >> major >> colon >> minor && colon == ':') devices.insert(makedev(major, minor));
    }
    return devices;
}

}  // namespace

void tbPruneSaveStamps(const sys::StampBook& stamps) {
    // A writer stamps a file a moment before it names it: a stamp younger
    // than this may be of a save still running.
    constexpr time_t kSettled = 60;
    if (!stamps.isOpen()) return;
    const sys::FileDescriptor kept = existingKeptFolder(stamps);
    const std::set<dev_t> mounted = mountedDevices();
    const time_t now = ::time(nullptr);
    for (const char* kind : {kSaveStampTemporary, kSaveStampOldBytes}) {
        for (const sys::Stamp& stamp : stamps.all(kind)) {
            // A disk that is away (unplugged, not mounted) may come back
            // with the file.
            if (now - stamp.written < kSettled || !mounted.count(stamp.folderDevice)) continue;
            sys::FileDescriptor other;
            const int folder = folderOfCopy(stamp, -1, kept.get(), other);
            struct stat st {};
            const bool there = folder >= 0 && ::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                               st.st_dev == stamp.device && st.st_ino == stamp.inode;
            if (!there) stamps.forget(stamp.id);
        }
    }
}

const sys::StampBook& tbSaveStampsOnDemand::existing() {
    if (!m_book) m_book.emplace(tbSaveStamps(sys::StampBookOpening::existing));
    return *m_book;
}

const sys::StampBook& tbSaveStampsOnDemand::made() {
    if (!m_made && !existing().isOpen()) m_book.emplace(tbSaveStamps());
    m_made = true;
    return *m_book;
}

void tbBytesHash::add(std::string_view bytes) {
    // FNV-1a: what a torn file holds is told from the whole new bytes by
    // chance alone once in 2^64; no one gains by forging it, as whoever may
    // write the file may write anything there.
    for (const char byte : bytes) m_state = (m_state ^ uint8_t(byte)) * 1099511628211ull;
}

bool tbBytesHash::addFile(int fd) {
    std::vector<char> buffer(1 << 16);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        add(std::string_view(buffer.data(), size_t(n)));
        offset += n;
    }
}

std::string tbBytesHash::text() const {
    static const char digits[] = "0123456789abcdef";
    std::string out = "fnv1a64:";
    for (int shift = 60; shift >= 0; shift -= 4) out += digits[(m_state >> shift) & 15];
    return out;
}

bool tbHoldsKeptBytes(int fd, int kept) {
    const sys::FileDescriptor file = readable(fd);
    if (!file) return false;
    std::vector<char> a(1 << 16), b(1 << 16);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(kept, a.data(), a.size(), offset);
        if (n < 0) return false;
        const ssize_t m = ::pread(file.get(), b.data(), b.size(), offset);
        if (m != n || std::memcmp(a.data(), b.data(), size_t(n)) != 0) return false;
        if (n == 0) return true;
        offset += n;
    }
}

std::optional<tbKeptCopy> tbFindKeptCopy(const sys::StampBook& stamps, int fileFolder, const struct stat& file) {
    if (!stamps.isOpen()) return std::nullopt;
    const sys::FileDescriptor kept = existingKeptFolder(stamps);
    for (sys::Stamp& stamp : stamps.of(kSaveStampOldBytes, file)) {
        sys::FileDescriptor other;
        const int folder = folderOfCopy(stamp, fileFolder, kept.get(), other);
        if (folder < 0) continue;
        struct stat st {};
        if (::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) stamps.forget(stamp.id);
            continue;
        }
        if (st.st_dev != stamp.device || st.st_ino != stamp.inode || !isAsMade(st)) continue;
        tbKeptCopy copy;
        copy.folder = sys::FileDescriptor(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        copy.file = sys::FileDescriptor(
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

std::optional<tbKeptCopy> tbFindInterruptedCopy(const sys::StampBook& stamps, int fileFolder, int fd,
                                                const struct stat& file) {
    for (;;) {
        std::optional<tbKeptCopy> copy = tbFindKeptCopy(stamps, fileFolder, file);
        if (!copy) return std::nullopt;
        const sys::FileDescriptor held = readable(fd);
        tbBytesHash now;
        const bool whole = held && !copy->stamp.outcome.empty() && now.addFile(held.get()) &&
                           now.text() == copy->stamp.outcome;
        if (!whole && !tbHoldsKeptBytes(fd, copy->file.get())) return copy;
        // Nothing to put right: the save ended, or never began to write.
        if (!tbDropKeptCopy(stamps, *copy, copy->stamp.targetPath)) return copy;
    }
}

bool tbDropKeptCopy(const sys::StampBook& stamps, const tbKeptCopy& copy, const std::string& target) {
    const int code = tbCurrentSaveCalls().remove(target, copy.folder.get(), copy.stamp.name.c_str());
    if (code != 0 && code != ENOENT) return false;
    stamps.forget(copy.stamp.id);
    sys::flushFolder(copy.folder.get());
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
                   const struct stat& old, std::optional<tbKeptCopy>& copy, const std::string& newBytes,
                   std::string* faultFolder) {
    copy.reset();
    const sys::FileDescriptor in = readable(file);
    if (!in) return errno;
    if (!stamps.isOpen()) return ENOENT;
    // A failure in the editor's own folder is that folder's, not the file's.
    const auto ownFolderFailed = [&](const std::string& path, int code) {
        if (faultFolder) *faultFolder = path;
        return code;
    };
    const std::string keptPath = stamps.programFolderPath() + "/" + kSaveKeptFolder;
    sys::FileDescriptor kept;  // outlives the temporary, which may be in it
    std::optional<tbSaveTemporary> temporary(std::in_place, target, folder, &stamps);
    int where = folder;
    // A folder the user may not write: a folder of the user's own instead.
    if (!temporary->isOpen() && (temporary->error() == EACCES || temporary->error() == EPERM ||
                                 temporary->error() == EROFS)) {
        errno = 0;
        kept = keptFolder(stamps);
        // Not made (errno tells why), or there but not the user's alone.
        if (!kept) return ownFolderFailed(keptPath, errno && errno != EEXIST ? errno : EACCES);
        where = kept.get();
        tbRemoveAbandonedSaveTemporaries(where, stamps);
        temporary.emplace(target, where, &stamps);
        if (!temporary->isOpen()) return ownFolderFailed(keptPath, temporary->error());
    }
    if (!temporary->isOpen()) return temporary->error();
    tbSaveCalls& calls = tbCurrentSaveCalls();
    int code = tbCopyBytes(calls, target, in.get(), temporary->fd());
    if (code < 0) return errno;
    if (code == 0) code = calls.sync(target, temporary->fd());
    if (code == 0) code = temporary->giveName();
    if (code != 0) return kept ? ownFolderFailed(keptPath, code) : code;
    const std::string id = sys::newStampId();
    const std::string name = kSaveBackupPrefix + id;
    // The file's own path as the kernel names it: the copy is found again
    // beside it from whatever folder the file is next reached through.
    const std::string filePath = sys::pathOfOpened(file);
    std::optional<sys::Stamp> stamp = sys::stampOf(kSaveStampOldBytes, id, where, name, temporary->fd(), &old,
                                                   filePath.empty() ? target : filePath);
    if (!stamp) return errno;
    stamp->outcome = newBytes;
    // Stamped before it takes its name: a kill between leaves a stamp whose
    // file is not there (forgotten when met) and a temporary that is swept.
    if ((code = stamps.record(*stamp, true)) != 0)
        return ownFolderFailed(stamps.programFolderPath() + "/stamps", code);
    if ((code = calls.placeNew(target, where, temporary->name().c_str(), name.c_str())) != 0) {
        stamps.forget(id);
        return code;
    }
    temporary->keep();
    sys::flushFolder(where);
    copy.emplace();
    copy->stamp = *stamp;
    copy->folder = sys::FileDescriptor(::openat(where, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    copy->file = sys::FileDescriptor(::fcntl(temporary->fd(), F_DUPFD_CLOEXEC, 0));
    copy->path = pathIn(where, name);
    return 0;
}

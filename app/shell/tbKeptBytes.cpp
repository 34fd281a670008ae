#include "app/shell/tbKeptBytes.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/shell/tbFileAttributes.h"
#include "app/shell/tbNewBytesNote.h"
#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTemporary.h"
#include "app/shell/tbStampsKeptElsewhere.h"
#include "platform/sys/clock.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderSearch.h"
#include "platform/sys/folders.h"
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

// How a look for a copy's folder goes: `search`es beneath its stored path
// where the folder is not on it, until the clock tick `until` (0: its
// bounds alone); `outOfTime` tells a search stopped by that time, short of
// its bounds.
struct FolderLook {
    bool search = false;
    int64_t until = 0;
    bool outOfTime = false;
};

// The folder the stamp names, looked for by its identity wherever it was
// moved within the tree its stored path names: beneath the nearest folder
// of that path that is still there (so renames of any folders on the way,
// and a move deeper, are followed), then beneath each folder above that in
// turn, as far as its file system goes. Bounded (sys::FolderSearch): a
// folder moved to another tree, or beyond the bounds, is not found, and
// its stamp is kept by its age alone (tbPruneSaveStamps). Nothing when
// none is found.
sys::FileDescriptor findMovedFolder(const sys::Stamp& stamp, FolderLook& look) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(stamp.targetPath).parent_path();
    if (!folder.is_absolute()) return sys::FileDescriptor();
    // The folders of that path from the root down, as far as they are
    // still there, none reached through a link.
    std::vector<sys::FileDescriptor> path;
    path.emplace_back(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const fs::path& name : folder.relative_path()) {
        sys::FileDescriptor next(
            ::openat(path.back().get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) break;
        path.push_back(std::move(next));
    }
    // A look a save may make for a copy of old bytes whose folder moved (or
    // was removed: looked for once a day until its stamp is forgotten) is a
    // few hundredths of a second: 1,500 folders take about 30 ms on a
    // loaded machine with its folders in memory.
    sys::FolderSearch search{.device = stamp.folderDevice,
                             .inode = stamp.folderInode,
                             .foldersLeft = 1500,
                             .entriesLeft = 60000,
                             .deepest = 6,
                             .until = look.until};
    ino_t searched = 0;  // the folder below, looked through already
    for (auto at = path.rbegin(); at != path.rend() && *at && !search.outOfTime; ++at) {
        struct stat status {};
        if (::fstat(at->get(), &status) != 0 || status.st_dev != stamp.folderDevice) break;
        if (sys::FileDescriptor found = sys::findFolderBeneath(at->get(), search, searched)) return found;
        searched = status.st_ino;
    }
    look.outOfTime = search.outOfTime;
    return sys::FileDescriptor();
}

// The folder that holds the copy `stamp` names: the file's own (the name it
// was reached by), the user's kept folder, or that of the name the save
// went through (another name of the same file), wherever its folder has
// been moved since (as `look` says). -1 when none is.
int folderOfCopy(const sys::Stamp& stamp, int fileFolder, int kept, sys::FileDescriptor& opened, FolderLook& look) {
    struct stat status {};
    if (fileFolder >= 0 && ::fstat(fileFolder, &status) == 0 && isFolder(status, stamp)) return fileFolder;
    if (kept >= 0 && ::fstat(kept, &status) == 0 && isFolder(status, stamp)) return kept;
    sys::WalkedPath walked = sys::walkPath(AT_FDCWD, stamp.targetPath, {.beneath = false, .followLast = false});
    if (walked.error == 0 && ::fstat(walked.folder.get(), &status) == 0 && isFolder(status, stamp)) {
        opened = std::move(walked.folder);
        return opened.get();
    }
    if (!look.search || !(opened = findMovedFolder(stamp, look))) return -1;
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
    // A stamp whose folder cannot be found (on a disk that is away, which
    // may come back with it; renamed beyond a look-up; removed) is kept this
    // long, then forgotten: stamps of folders long gone cost every save.
    constexpr time_t kLostFor = 90 * 24 * 3600;
    // The most one save spends on it: many stale stamps are pruned over
    // several saves, each taking them in an order of its own, never holding
    // the window. Half of the tenth of a second a whole save may take, so
    // that writing and flushing the file itself fit in the other half.
    constexpr int64_t kMostTicks = int64_t(0.05 * sys::kClockFrequency);
    // Looked at whatever the time: a book so large that its listing takes
    // the time allowed still shrinks. Those past the time are only those that need
    // no search.
    constexpr size_t kLeastStamps = 50;
    constexpr size_t kFoldersKept = 32;
    // A folder looked for and not found is not looked for again this long
    // (its stamp notes when): however many lost folders the book names, a
    // save searches for few of them.
    constexpr time_t kSearchedFor = 24 * 3600;
    // Counted from here, the book's listing included: that is most of what
    // many stale stamps cost a save.
    const int64_t until = sys::clockTicks() + kMostTicks;
    if (!stamps.isOpen()) return;
    const sys::FileDescriptor kept = existingKeptFolder(stamps);
    const std::set<dev_t> mounted = mountedDevices();
    const time_t now = ::time(nullptr);
    // Chosen by their names: only those the time allows are read.
    std::vector<sys::StampLabel> labels = stamps.labels(kSaveStampTemporary);
    for (sys::StampLabel& label : stamps.labels(kSaveStampOldBytes)) labels.push_back(std::move(label));
    std::shuffle(labels.begin(), labels.end(), std::mt19937(std::random_device{}()));
    std::map<std::pair<dev_t, ino_t>, sys::FileDescriptor> found;
    std::set<std::pair<dev_t, ino_t>> searchedNow;
    for (size_t looked = 0; looked < labels.size(); ++looked) {
        const bool late = sys::clockTicks() > until;
        if (looked >= kLeastStamps && late) return;
        const sys::StampLabel& label = labels[looked];
        const std::optional<sys::Stamp> read = stamps.read(label);
        if (!read) continue;
        const sys::Stamp& stamp = *read;
        const time_t age = now - stamp.written;
        if (age < kSettled) continue;
        const bool lostLongAgo = age >= kLostFor;
        if (!mounted.count(stamp.folderDevice)) {
            if (lostLongAgo) stamps.forget(stamp);
            continue;
        }
        // A copy of old bytes is the user's work: its folder is looked for
        // wherever it was moved (they are few), in the time left; a
        // temporary's stamp waits. Stale stamps come in crowds from one
        // folder, looked for once (a few folders kept open, not one for
        // each of many): one that is not found is not looked for again
        // either, as each look may search.
        const std::pair folderKey(stamp.folderDevice, stamp.folderInode);
        const auto known = found.find(folderKey);
        sys::FileDescriptor other;
        // One about to be forgotten is looked for now, whatever its note says.
        const bool copy = stamp.kind == kSaveStampOldBytes;
        FolderLook look{.search = !late && (lostLongAgo || now - stamp.searched >= kSearchedFor), .until = until};
        const int folder =
            known != found.end() ? known->second.get() : folderOfCopy(stamp, -1, kept.get(), other, look);
        if (known == found.end() && (other || (folder < 0 && !look.outOfTime)) && found.size() < kFoldersKept)
            found.emplace(folderKey, std::move(other));
        // Searched for in full now, by this stamp or another of that folder:
        // a copy's folder is given up only so, never for want of time.
        if (folder < 0 && look.search && !look.outOfTime && known == found.end()) searchedNow.insert(folderKey);
        const bool searchedFor = searchedNow.count(folderKey) > 0;
        if (folder < 0) {
            // A temporary's folder searched for in full and not found is
            // gone with it (or moved beyond a look, where nothing else
            // will find it either): its stamp goes now, not in 90 days. A
            // copy is the user's work, and its stamp waits.
            if ((searchedFor && (!copy || lostLongAgo)) || (lostLongAgo && !copy)) {
                stamps.forget(stamp);
            } else if (look.search && searchedFor) {
                sys::Stamp searched = stamp;
                searched.searched = now;
                stamps.rewrite(searched);
            }
            continue;
        }
        struct stat st {};
        const bool named = ::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        // A stamp written before its temporary was made names no file yet:
        // whatever is at its name may be that temporary.
        const bool there = named && (stamp.inode == 0 || (st.st_dev == stamp.device && st.st_ino == stamp.inode));
        if (!there && (named || errno == ENOENT)) stamps.forget(stamp);
    }
}

sys::StampBook tbSaveStamps(sys::StampBookOpening opening) {
    sys::StampBook book(kSaveStateFolder, opening);
    // What was noted while the state home was unusable is taken in once it
    // is usable again, into a book made for it where none is there yet.
    if (!book.isOpen() && opening == sys::StampBookOpening::existing && tbStampsKeptElsewhere())
        book = sys::StampBook(kSaveStateFolder);
    tbTakeInStampsKeptElsewhere(book);
    if (!book.movedAside().to.empty()) tbNoticeBox("The editor's own folder", tbMovedStateFolderText(book.movedAside()));
    // Told once a run: every save meets the folder in the way again.
    static std::set<std::string> toldElsewhere;
    if (const sys::MovedFolder& elsewhere = book.elsewhere();
        !elsewhere.to.empty() && toldElsewhere.insert(elsewhere.from).second)
        tbNoticeBox("The editor's own folder", tbStateElsewhereText(elsewhere));
    return book;
}

std::string tbStateElsewhereText(const sys::MovedFolder& elsewhere) {
    const std::string user = sys::userName(::geteuid());
    return "The folder " + elsewhere.from + " belongs to " + sys::userName(elsewhere.owner) + ", not to you (" + user +
           "), so the editor cannot keep its notes of your saves and exports there. It keeps them in " +
           elsewhere.to + " instead, and your saves and exports go on. To give the folder back to you: sudo chown -R " +
           user + " " + elsewhere.from;
}

std::string tbMovedStateFolderText(const sys::MovedFolder& moved) {
    return "The editor's own folder " + moved.from + " belonged to " + sys::userName(moved.owner) +
           ", not to you (a start as that user left it), so the editor could keep no notes of your saves and exports "
           "there. It was moved aside to " + moved.to +
           " and a new one of yours made in its place. Nothing in it was lost; remove it once you no longer need it "
           "(it may take " + sys::userName(moved.owner) + " to).";
}

const sys::StampBook& tbSaveStampsOnDemand::existing() {
    if (!m_book) {
        m_book.emplace(tbSaveStamps(sys::StampBookOpening::existing));
        m_book->readOnce();
    }
    return *m_book;
}

const sys::StampBook& tbSaveStampsOnDemand::made() {
    if (!m_made && !existing().isOpen()) {
        m_book.emplace(tbSaveStamps());
        m_book->readOnce();
    }
    m_made = true;
    return *m_book;
}

bool tbTakesFiles(int folder) { return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0; }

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

std::optional<tbKeptCopy> tbFindKeptCopy(const sys::StampBook& stamps, int fileFolder, int fd) {
    if (!stamps.isOpen()) return std::nullopt;
    const sys::FileDescriptor kept = existingKeptFolder(stamps);
    for (sys::Stamp& stamp : stamps.of(kSaveStampOldBytes, fd)) {
        sys::FileDescriptor other;
        FolderLook look{.search = true};
        const int folder = folderOfCopy(stamp, fileFolder, kept.get(), other, look);
        if (folder < 0) continue;
        struct stat st {};
        if (::fstatat(folder, stamp.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) stamps.forget(stamp);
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

std::optional<tbKeptCopy> tbFindInterruptedCopy(const sys::StampBook& stamps, int fileFolder, int fd) {
    for (;;) {
        std::optional<tbKeptCopy> copy = tbFindKeptCopy(stamps, fileFolder, fd);
        if (!copy) return std::nullopt;
        const sys::FileDescriptor held = readable(fd);
        const bool whole = held && tbNewBytesNote::fromText(copy->stamp.outcome).heldWhole(held.get());
        if (!whole && !tbHoldsKeptBytes(fd, copy->file.get())) return copy;
        // Nothing to put right: the save ended, or never began to write.
        // The copy goes when it can (a read-only disk keeps it; the next
        // look tries again), and is no question either way.
        if (!tbDropKeptCopy(stamps, *copy, copy->stamp.targetPath)) return std::nullopt;
    }
}

bool tbChangedAfterStoppedSave(const tbKeptCopy& copy, int fd) {
    const sys::FileDescriptor held = readable(fd);
    return !held ||
           !tbNewBytesNote::fromText(copy.stamp.outcome).leftByStoppedRewrite(held.get(), copy.file.get());
}

namespace {

std::string nameBeside(const std::string& name, const std::string& label, int number) {
    const std::string extension = std::filesystem::path(name).extension().string();
    const std::string stem = name.substr(0, name.size() - extension.size());
    std::string named = stem + " (" + label;
    if (number > 1) named.append(" ").append(std::to_string(number));
    return named + ")" + extension;
}

constexpr int kMostNumbers = 1000;

}  // namespace


std::string tbAsidePath(const sys::StampBook& stamps, int folder, const std::string& name, const std::string& label) {
    const bool beside = tbTakesFiles(folder);
    const sys::FileDescriptor kept = beside ? sys::FileDescriptor() : existingKeptFolder(stamps);
    // The kept folder that tbKeepBytesAside makes when it is not there yet.
    if (!beside && !kept) return stamps.programFolderPath() + "/" + kSaveKeptFolder + "/" + nameBeside(name, label, 1);
    const int where = kept ? kept.get() : folder;
    for (int number = 1; number < kMostNumbers; ++number) {
        const std::string aside = nameBeside(name, label, number);
        struct stat st {};
        if (::fstatat(where, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return pathIn(where, aside);
    }
    return pathIn(where, nameBeside(name, label, kMostNumbers));
}

int tbKeepBytesAside(const std::string& target, const sys::StampBook& stamps, int folder, const std::string& name,
                     const std::string& label, int from, int like, std::string* madePath) {
    const sys::FileDescriptor in = readable(from);
    struct stat file {};
    if (!in || ::fstat(like, &file) != 0) return errno;
    sys::FileDescriptor kept;
    if (!tbTakesFiles(folder)) {
        errno = 0;
        kept = keptFolder(stamps);
        if (!kept) return errno ? errno : EACCES;
    }
    const int where = kept ? kept.get() : folder;
    for (int number = 1; number <= kMostNumbers; ++number) {
        const std::string aside = nameBeside(name, label, number);
        // Private until it is whole and no more open than the file.
        const sys::FileDescriptor out(
            ::openat(where, aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out && errno == EEXIST) continue;
        if (!out) return errno;
        tbSaveCalls& calls = tbCurrentSaveCalls();
        int code = tbCopyBytes(calls, target, in.get(), out.get());
        if (code < 0) code = errno;
        if (code == 0 && !tbGiveCopyPermissions(like, file, out.get())) code = errno ? errno : EPERM;
        if (code == 0) code = calls.sync(target, out.get());
        if (code == 0) code = sys::flushFolder(where);
        if (code != 0) {
            ::unlinkat(where, aside.c_str(), 0);
            return code;
        }
        if (madePath) *madePath = pathIn(where, aside);
        return 0;
    }
    return EEXIST;
}

bool tbDropKeptCopy(const sys::StampBook& stamps, const tbKeptCopy& copy, const std::string& target) {
    const int code = tbCurrentSaveCalls().remove(target, copy.folder.get(), copy.stamp.name.c_str());
    if (code != 0 && code != ENOENT) return false;
    stamps.forget(copy.stamp);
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
    stamp->targetBirth = sys::fileBirth(file).text;
    // Stamped before it takes its name: a kill between leaves a stamp whose
    // file is not there (forgotten when met) and a temporary that is swept.
    if ((code = stamps.record(*stamp, true)) != 0)
        return ownFolderFailed(stamps.programFolderPath() + "/stamps", code);
    if ((code = calls.placeNew(target, where, temporary->name().c_str(), name.c_str())) != 0) {
        stamps.forget(*stamp);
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

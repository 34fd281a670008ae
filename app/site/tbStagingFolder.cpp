#include "app/site/tbStagingFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string_view>

#include "app/shell/tbAtomicSave.h"
#include "platform/sys/pathWalk.h"
#include "platform/sys/stamps.h"

namespace {

std::function<void()>& stepWatch() {
    static std::function<void()> watch;
    return watch;
}

// The name a staging folder has while it is made, before it is locked and
// stamped.
constexpr std::string_view kMakingPrefix = ".tolvane-making-";
constexpr const char* kFreshRecordName = "record.new";

std::string systemReason(int code) { return std::strerror(code); }

tbStagingRecord::Stamp stampOf(const struct stat& status) {
    return {uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

// The letters after `prefix` in `name`, or "" when `name` does not start so.
std::string_view idAfter(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return {};
    return name.substr(prefix.size());
}

// Whether `name` is named like a staging folder, made or being made.
bool looksLikeStaging(std::string_view name) {
    return !idAfter(name, kStagingPrefix).empty() || !idAfter(name, kMakingPrefix).empty();
}

// Whether `name` is one of the entries a staging folder's set makes in it:
// "n<N>", "o<N>" or the record being written.
bool isStagingEntry(std::string_view name) {
    if (name == kFreshRecordName) return true;
    return name.size() > 1 && (name[0] == 'n' || name[0] == 'o') &&
           std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Calls `each` with the name of every entry of the folder open as `folder`.
template <class Each>
void forEachEntry(int folder, Each each) {
    DIR* listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing) return;
    ::rewinddir(listing);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    for (const std::string& name : names) each(name);
}

}  // namespace

tbFileDescriptor tbOpenHolder(int site, const std::string& name, std::string& leaf) {
    if (!tbIsStagedName(name)) {
        errno = EINVAL;
        return tbFileDescriptor();
    }
    const size_t slash = name.find('/');
    leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (slash == std::string::npos) return tbFileDescriptor(::fcntl(site, F_DUPFD_CLOEXEC, 0));
    return tbFileDescriptor(sys::openBeneath(site, name.substr(0, slash), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, false));
}

std::string tbHolderName(const std::string& name) {
    const size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

void tbSyncHolder(int site, const std::string& holder) {
    const tbFileDescriptor fd(holder.empty() ? ::fcntl(site, F_DUPFD_CLOEXEC, 0)
                                             : sys::openBeneath(site, holder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0,
                                                                false));
    tbSyncFolder(fd.get());
}

namespace {

// The record of the staging folder open as `folder`, when it is a file of
// the user's, whole.
bool readRecord(int folder, tbStagingRecord& record) {
    tbFileDescriptor fd(::openat(folder, kStagingRecordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat file;
    if (!fd || ::fstat(fd.get(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != ::geteuid() ||
        size_t(file.st_size) > kStagingRecordMaxBytes)
        return false;
    std::string text(size_t(file.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return tbReadStagingRecord(text, record);
}

// Whether the user's stamp book holds the stamp of the staging folder with
// the identity `folder`, made in the site folder `site` under the name its
// id gives it.
bool isInStampBook(const struct stat& site, const struct stat& folder, std::string_view id) {
    const sys::StampBook book = tbSaveStamps();
    for (const sys::Stamp& stamp : book.all(kStagingStampKind)) {
        if (stamp.id == id && stamp.name == kStagingPrefix + std::string(id) && stamp.folderDevice == site.st_dev &&
            stamp.folderInode == site.st_ino && stamp.device == folder.st_dev && stamp.inode == folder.st_ino)
            return true;
    }
    return false;
}

// Whether the folder `name` in the site folder (`site` its status), open
// as `fd`, is a staging folder of this export's: the user's own, mode
// 0700, stamped in the user's stamp book, and its record, when it has one,
// stamped the same. The record in `record`: one that only stages when the
// folder was cut short before its first record was whole.
bool isStamped(int fd, const std::string& name, const struct stat& site, tbStagingRecord& record) {
    struct stat folder;
    if (::fstat(fd, &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid() ||
        (folder.st_mode & 07777) != 0700)
        return false;
    std::string_view id = idAfter(name, kStagingPrefix);
    if (id.empty()) id = idAfter(name, kMakingPrefix);
    if (!isInStampBook(site, folder, id)) return false;
    struct stat there;
    if (::fstatat(fd, kStagingRecordName, &there, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        record = {};
        return true;
    }
    return readRecord(fd, record) && record.id == id && record.site == stampOf(site) &&
           record.staging == stampOf(folder);
}

// Why the earlier file kept as `aside` cannot go back to `leaf` in the
// folder open as `holder`: empty when the name holds nothing or the very
// file the commit put there.
std::string whyNotBack(int holder, const std::string& leaf, const tbStagingRecord::Stamp& staged) {
    struct stat there;
    if (::fstatat(holder, leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : systemReason(errno);
    if (stampOf(there) == staged) return {};
    if (S_ISDIR(there.st_mode)) return "a folder of that name is in the way";
    return "the file there was changed after the export was interrupted, and is kept";
}

std::string keptLine(const std::string& staging, const std::vector<std::string>& lost) {
    std::string line = "An export that was interrupted could not be undone; its earlier files are kept in " + staging +
                       ":";
    for (const std::string& file : lost) line += "\n" + file;
    return line;
}

}  // namespace

void tbSetStagingStepWatch(std::function<void()> watch) { stepWatch() = std::move(watch); }

void tbStagingStep() {
    if (stepWatch()) stepWatch()();
}

void tbSyncFolder(int folder) {
    if (folder < 0) return;
    tbStagingStep();
    ::fsync(folder);
}

std::string tbStagedNewName(int number) { return "n" + std::to_string(number); }
std::string tbStagedAsideName(int number) { return "o" + std::to_string(number); }

void tbStagingRecovery::add(const tbStagingRecovery& other) {
    undone.insert(undone.end(), other.undone.begin(), other.undone.end());
    kept.insert(kept.end(), other.kept.begin(), other.kept.end());
    leftAlone.insert(leftAlone.end(), other.leftAlone.begin(), other.leftAlone.end());
}

bool tbMakeStagingFolder(const tbSiteFolder& site, std::string& name, tbFileDescriptor& lock, tbStagingRecord& record,
                         std::string& error) {
    const auto failed = [&](int code) {
        error = "The flying site folder " + site.path + " could not be written: " + systemReason(code);
        return false;
    };
    const std::string id = sys::newStampId();
    const std::string madeName = std::string(kMakingPrefix) + id;
    if (::mkdirat(site.fd, madeName.c_str(), 0700) != 0) return failed(errno);
    // Locked and stamped under the name no sweep takes before it is
    // stamped, then renamed to its own: whoever finds it by that name finds
    // it locked.
    tbFileDescriptor fd(::openat(site.fd, madeName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat siteStatus, folder;
    int code = 0;
    if (!fd) code = errno;
    else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(fd.get(), &folder) != 0 ||
             ::fstat(site.fd, &siteStatus) != 0)
        code = errno;
    if (code != 0) {
        if (fd) tbRemoveStaging(site.fd, madeName, fd.get());
        return failed(code);
    }
    record = {};
    record.id = id;
    record.site = stampOf(siteStatus);
    record.staging = stampOf(folder);
    const std::string ownName = kStagingPrefix + record.id;
    // Its stamp in the user's own book names it by the name it takes.
    const sys::StampBook book = tbSaveStamps();
    const std::optional<sys::Stamp> stamp = sys::stampOf(kStagingStampKind, id, site.fd, ownName, fd.get(), nullptr, site.path);
    error.clear();
    if (book.isOpen() && stamp && book.record(*stamp, true) != 0) error = "its stamp could not be kept";
    if (!error.empty() || !tbWriteStagingRecord(fd.get(), record, error) ||
        ::renameat2(site.fd, madeName.c_str(), site.fd, ownName.c_str(), RENAME_NOREPLACE) != 0) {
        if (error.empty()) error = systemReason(errno);
        const std::string why = error;
        tbRemoveStaging(site.fd, madeName, fd.get());
        error = "The flying site folder " + site.path + " could not be written: " + why;
        return false;
    }
    name = ownName;
    lock = std::move(fd);
    return true;
}

bool tbWriteStagingRecord(int staging, const tbStagingRecord& record, std::string& error) {
    const std::string text = tbStagingRecordText(record);
    const auto failed = [&](int code) {
        error = systemReason(code);
        ::unlinkat(staging, kFreshRecordName, 0);
        return false;
    };
    tbFileDescriptor fd(
        ::openat(staging, kFreshRecordName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return failed(errno);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0) return failed(errno);
        done += size_t(n);
    }
    tbStagingStep();
    if (::fsync(fd.get()) != 0) return failed(errno);
    tbStagingStep();
    if (::renameat(staging, kFreshRecordName, staging, kStagingRecordName) != 0) return failed(errno);
    tbSyncFolder(staging);
    return true;
}

bool tbMarkStagingDone(int staging, std::string& error) {
    tbFileDescriptor fd(::openat(staging, kStagingRecordName, O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const char done = static_cast<char>(tbStagingRecord::State::done);
    if (fd && ::pwrite(fd.get(), &done, 1, off_t(tbStagingStateOffset())) == 1) {
        tbStagingStep();
        if (::fsync(fd.get()) == 0) return true;
    }
    error = systemReason(errno);
    return false;
}

std::vector<std::string> tbUndoCommit(const tbSiteFolder& site, const std::string& stagingName, int staging,
                                      const tbStagingRecord& record) {
    std::vector<std::string> lost;
    std::set<std::string> changed;  // the holders whose names changed
    for (auto file = record.files.rbegin(); file != record.files.rend(); ++file) {
        const std::string aside = tbStagedAsideName(file->number);
        std::string leaf;
        const tbFileDescriptor holder = tbOpenHolder(site.fd, file->name, leaf);
        const int holderError = errno;
        struct stat there;
        if (file->inPlace) {
            // The earlier bytes go back into the file by the file writer's
            // own rewrite in place, which keeps its other names and all.
            if (::fstatat(staging, aside.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) continue;
            std::string why = holder ? whyNotBack(holder.get(), leaf, file->staged) : systemReason(holderError);
            tbStagingStep();
            if (why.empty() && tbCopyFileAtomically(site.path + "/" + stagingName + "/" + aside,
                                                    site.path + "/" + file->name, &why)) {
                ::unlinkat(staging, aside.c_str(), 0);
                continue;
            }
            lost.push_back(aside + " (" + site.path + "/" + file->name + "): " + why);
            continue;
        }
        if (::fstatat(staging, aside.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
            std::string why = holder ? whyNotBack(holder.get(), leaf, file->staged) : systemReason(holderError);
            if (why.empty()) {
                // Over the new file, when it took the name: one step either
                // way; where the name was free, it must still be.
                const bool free = ::fstatat(holder.get(), leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0;
                tbStagingStep();
                if (::renameat2(staging, aside.c_str(), holder.get(), leaf.c_str(), free ? RENAME_NOREPLACE : 0) ==
                    0) {
                    changed.insert(tbHolderName(file->name));
                    continue;
                }
                why = systemReason(errno);
            }
            lost.push_back(aside + " (" + site.path + "/" + file->name + "): " + why);
            continue;
        }
        // No earlier file: the new one is taken out only when it took the
        // name, and only the very file that was staged.
        if (!holder || ::fstatat(staging, tbStagedNewName(file->number).c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (::fstatat(holder.get(), leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
            stampOf(there) != file->staged)
            continue;
        tbStagingStep();
        ::unlinkat(holder.get(), leaf.c_str(), 0);
        changed.insert(tbHolderName(file->name));
    }
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        if (!tbIsStagedFolder(*folder)) continue;
        if (::unlinkat(site.fd, folder->c_str(), AT_REMOVEDIR) == 0) changed.insert("");
    }
    tbSyncFolder(staging);
    for (const std::string& holder : changed) tbSyncHolder(site.fd, holder);
    return lost;
}

void tbRemoveStaging(int site, const std::string& name, int staging) {
    forEachEntry(staging, [&](const std::string& entry) {
        if (isStagingEntry(entry)) ::unlinkat(staging, entry.c_str(), 0);
    });
    ::unlinkat(staging, kStagingRecordName, 0);
    if (::unlinkat(site, name.c_str(), AT_REMOVEDIR) != 0) return;
    std::string_view id = idAfter(name, kStagingPrefix);
    if (id.empty()) id = idAfter(name, kMakingPrefix);
    tbSaveStamps().forget(std::string(id));
}

tbStagingRecovery tbRecoverAbandonedStaging(const tbSiteFolder& site) {
    tbStagingRecovery found;
    struct stat siteStatus;
    if (::fstat(site.fd, &siteStatus) != 0) return found;
    forEachEntry(site.fd, [&](const std::string& name) {
        if (!looksLikeStaging(name)) return;
        const std::string shown = site.path + "/" + name;
        tbFileDescriptor fd(::openat(site.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A locked one's set still runs.
        if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;
        tbStagingRecord record;
        if (!fd || !isStamped(fd.get(), name, siteStatus, record)) {
            found.leftAlone.push_back("A folder named like an export's staging folder was left alone: " + shown);
            return;
        }
        if (record.state == tbStagingRecord::State::committing) {
            const std::vector<std::string> lost = tbUndoCommit(site, name, fd.get(), record);
            if (!lost.empty()) {
                found.kept.push_back(keptLine(shown, lost));
                return;
            }
            found.undone.push_back("An export into " + site.path +
                                   " that was interrupted was undone: its earlier files are back in place.");
        }
        tbRemoveStaging(site.fd, name, fd.get());
    });
    return found;
}

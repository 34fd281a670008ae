#include "app/site/tbSiteExportFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "app/shell/tbFileAttributes.h"
#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportRecord.h"
#include "app/site/tbSiteProofFolder.h"
#include "app/site/tbSiteRecordStore.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/fileLock.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/placeholders.h"
#include "platform/sys/renames.h"
#include "platform/sys/subfolders.h"

namespace {

std::function<void()>& stepWatch() {
    static std::function<void()> watch;
    return watch;
}

// The lock file's name for one site: the folder it lies in by identity and
// the hash of its name, so any name fits in a file name.
std::string lockName(const struct stat& parent, const std::string& site) {
    const uint64_t hash = tbSiteNameHash(site);
    char name[96];
    std::snprintf(name, sizeof name, "export-%llx-%llx-%016llx.lock", static_cast<unsigned long long>(parent.st_dev),
                  static_cast<unsigned long long>(parent.st_ino), static_cast<unsigned long long>(hash));
    return name;
}

bool removeEntry(int folder, const std::string& name, int flags = 0) {
    tbExportStep();
    return ::unlinkat(folder, name.c_str(), flags) == 0;
}

// One level of an earlier site folder being emptied (see tbEmptyEarlierSite).
struct EarlierLevel {
    const sys::StampBook& book;
    const std::vector<sys::Stamp>& replaced;
    bool moveOver;
    const std::function<bool(const std::string&, const struct stat&)>& carried;
    std::vector<std::string>& left;

    // The stamp of a file the export is to replace at `name` in the folder
    // `folder`, with the size and hash its record gave it: its name there
    // is what the stamp proves, its bytes decide.
    const sys::Stamp* replacedStamp(const struct stat& folder, const std::string& name) const {
        const auto stamp = std::find_if(replaced.begin(), replaced.end(), [&](const sys::Stamp& s) {
            return s.name == name && s.folderDevice == folder.st_dev && s.folderInode == folder.st_ino;
        });
        return stamp == replaced.end() ? nullptr : &*stamp;
    }

    // Empties the folder open as `earlier`, whose names are `prefix` + name
    // in the site; `site` is the same level of the site folder (-1: none).
    void empty(int earlier, int site, const std::string& prefix) {
        struct stat folder;
        if (::fstat(earlier, &folder) != 0) return;
        // A file a kill left in a proof folder goes back to its name first,
        // to be judged again.
        tbPutBackProofFolders(book, earlier);
        tbSiteProofFolder proof(book, earlier);
        for (const std::string& name : sys::folderEntries(earlier)) {
            struct stat entry, there;
            if (::fstatat(earlier, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (tbIsProofFolder(book, earlier, name)) {
                left.push_back(prefix + name);
                continue;
            }
            bool inSite = site >= 0 && ::fstatat(site, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
            // A kill inside a move without rename flags (renames.h) leaves at
            // a builder's folder's name in the site the empty folder it was
            // renaming onto: that goes where its stamp proves it
            // (placeholders.h), so the builder's folder is moved over
            // itself, the very same folder with its mode and all in it. An
            // empty folder the builder made there since stays, and takes
            // what the earlier one holds.
            if (moveOver && inSite && S_ISDIR(entry.st_mode) && S_ISDIR(there.st_mode)) {
                tbExportStep();
                if (sys::removePlaceholder(book, site, name)) inSite = false;
            }
            tbSiteProofFolder::Outcome outcome = tbSiteProofFolder::Outcome::kept;
            if (S_ISDIR(entry.st_mode) && inSite && S_ISDIR(there.st_mode)) {
                // A folder carried by making it anew: emptied the same way.
                const sys::FileDescriptor inner = sys::openSubfolder(earlier, name);
                const sys::FileDescriptor siteInner = sys::openSubfolder(site, name);
                if (inner) empty(inner.get(), siteInner ? siteInner.get() : -1, prefix + name + "/");
                if (inner && sys::folderEntries(inner.get()).empty() && removeEntry(earlier, name, AT_REMOVEDIR))
                    continue;
            } else if (!S_ISDIR(entry.st_mode) && inSite && sys::sameFile(entry, there)) {
                // A second name of a file the site holds under this name:
                // it goes only while the site's name still leads to it.
                outcome = proof.removeIfProven(name, [&](int in, const std::string& moved) {
                    struct stat status, now;
                    return ::fstatat(in, moved.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                           ::fstatat(site, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sys::sameFile(status, now);
                });
            } else if (const sys::Stamp* stamp = S_ISDIR(entry.st_mode) ? nullptr : replacedStamp(folder, name)) {
                // The earlier export's file, replaced: it goes only while it
                // holds exactly the bytes this user's record gave it.
                const std::optional<tbSiteRecordFile> recorded = tbSiteRecordFileFromWord(prefix + name, stamp->outcome);
                if (recorded)
                    outcome = proof.removeIfProven(name, [&](int in, const std::string& moved) {
                        const sys::FileDescriptor file(
                            ::openat(in, moved.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
                        return file && tbHoldsRecordedBytes(file.get(), *recorded);
                    });
                if (outcome == tbSiteProofFolder::Outcome::removed) book.forget(*stamp);
            }
            if (outcome == tbSiteProofFolder::Outcome::removed) continue;
            if (outcome == tbSiteProofFolder::Outcome::inside) {
                left.push_back(prefix + proof.name() + "/" + name);
                continue;
            }
            inSite = site >= 0 && ::fstatat(site, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
            if (moveOver && site >= 0 && !(S_ISDIR(entry.st_mode) && inSite && S_ISDIR(there.st_mode))) {
                // Something the user put there meanwhile, or changed since
                // it was carried: it belongs in the site.
                tbExportStep();
                if (!inSite && sys::renameNoReplace(earlier, name, site, name, &book) == 0) continue;
                if (inSite && !S_ISDIR(there.st_mode) && carried(prefix + name, there) &&
                    ::renameat(earlier, name.c_str(), site, name.c_str()) == 0)
                    continue;
            }
            left.push_back(prefix + name);
        }
    }
};

}  // namespace

bool tbIsOwnHiddenFolder(const struct stat& status) {
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0777 & 022) == 0;
}

void tbGiveEarlierAttributes(int from, const struct stat& old, int to) {
    tbGiveOwnerAndGroup(old, to);
    tbExportStep();
    tbGivePermissionsAndAttributes(from, old, to);
    if (!S_ISDIR(old.st_mode)) return;
    tbExportStep();
    tbGiveDefaultAcl(from, to);
}

std::string tbFolderAttributesText(const struct stat& status) {
    char text[64];
    std::snprintf(text, sizeof text, "folder:%u:%u:%o", unsigned(status.st_uid), unsigned(status.st_gid),
                  unsigned(status.st_mode & 07777));
    return text;
}

bool tbFolderAttributesFromText(const std::string& text, struct stat& status) {
    unsigned owner = 0, group = 0, mode = 0;
    int end = 0;
    if (std::sscanf(text.c_str(), "folder:%u:%u:%o%n", &owner, &group, &mode, &end) != 3 ||
        size_t(end) != text.size() || mode > 07777)
        return false;
    status.st_uid = owner;
    status.st_gid = group;
    status.st_mode = (status.st_mode & S_IFMT) | mode;
    return true;
}

sys::FileDescriptor tbLockSiteExport(const sys::StampBook& book, const struct stat& parent, const std::string& site,
                                     std::chrono::milliseconds patience, int& error) {
    sys::FileDescriptor lock(::openat(book.programFolder(), lockName(parent, site).c_str(),
                                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    error = lock ? sys::lockFileWithPatience(lock.get(), patience) : errno;
    return error == 0 ? std::move(lock) : sys::FileDescriptor();
}

void tbHoldFolder(int fd) {
    struct flock shared {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    ::fcntl(fd, F_OFD_SETLK, &shared);
}

bool tbFolderHeld(int parent, const std::string& name) {
    const sys::FileDescriptor folder = sys::openSubfolder(parent, name);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return folder && ::fcntl(folder.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

namespace {

// Moves each file of the new site's level `level` that a stamp says was
// moved in from the site folder back to the site folder's same level
// `site` (-1: none), never over anything there; where the file system takes
// neither a rename flag nor a second name, by a plain rename while the name
// is free. The files that stay go to `stay`.
void putBackMovedIn(const sys::StampBook& book, int level, int site, std::vector<struct stat>& stay) {
    for (const std::string& name : sys::folderEntries(level)) {
        const std::optional<sys::Stamp> stamp = book.find(level, name, kStampMovedIn);
        struct stat entry, there;
        if (!stamp || ::fstatat(level, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
        tbExportStep();
        const int code = site < 0 ? ENOENT : sys::renameNoReplace(level, name, site, name);
        const bool back = code == 0 || (code == sys::kNoPlacingRename &&
                                         ::fstatat(site, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 &&
                                         errno == ENOENT && ::renameat(level, name.c_str(), site, name.c_str()) == 0);
        if (back) book.forget(*stamp);
        else stay.push_back(entry);
    }
}

}  // namespace

bool tbRemoveNewSite(const sys::StampBook& book, int parent, const std::string& name, const std::string& site) {
    const sys::FileDescriptor folder = sys::openSubfolder(parent, name);
    if (!folder) return false;
    // What the export wrote goes, and second names of the builder's files,
    // which the site folder still holds; a builder's file moved in (no
    // second name could be made) goes back first, and stays where it
    // cannot.
    std::vector<struct stat> stay;
    const sys::FileDescriptor siteFolder = sys::openSubfolder(parent, site);
    putBackMovedIn(book, folder.get(), siteFolder ? siteFolder.get() : -1, stay);
    for (const char* pictures : kSitePictureFolders) {
        const sys::FileDescriptor level = sys::openSubfolder(folder.get(), pictures);
        const sys::FileDescriptor siteLevel =
            siteFolder ? sys::openSubfolder(siteFolder.get(), pictures) : sys::FileDescriptor();
        if (level) putBackMovedIn(book, level.get(), siteLevel ? siteLevel.get() : -1, stay);
    }
    // An earlier version's new site (its record lies in it) may hold a
    // builder's file it moved in unstamped: a file with no other name stays
    // there, and so does the folder.
    struct stat record;
    const bool earlierVersions =
        ::fstatat(folder.get(), kEarlierVersionsRecord, &record, AT_SYMLINK_NOFOLLOW) == 0;
    const auto keep = [&](const struct stat& entry) {
        return (earlierVersions && !S_ISDIR(entry.st_mode) && entry.st_nlink == 1) ||
               std::any_of(stay.begin(), stay.end(), [&](const struct stat& kept) { return sys::sameFile(kept, entry); });
    };
    return sys::removeTree(folder.get(), tbExportStep, keep) && removeEntry(parent, name, AT_REMOVEDIR);
}

std::vector<std::string> tbEmptyEarlierSite(const sys::StampBook& book, const std::vector<sys::Stamp>& replaced,
                                            int parent, const std::string& name, int site, bool moveOver,
                                            const std::function<bool(const std::string&, const struct stat&)>& carried) {
    std::vector<std::string> left;
    const sys::FileDescriptor earlier = sys::openSubfolder(parent, name);
    if (!earlier) return left;
    EarlierLevel{book, replaced, moveOver, carried, left}.empty(earlier.get(), site, "");
    if (left.empty()) removeEntry(parent, name, AT_REMOVEDIR);
    return left;
}

void tbSetExportStepWatch(std::function<void()> watch) { stepWatch() = std::move(watch); }

void tbExportStep() {
    if (stepWatch()) stepWatch()();
}

#include "app/site/tbSiteExportBuild.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "app/shell/tbFileAttributes.h"
#include "app/shell/tbSaveCalls.h"
#include "app/site/tbSiteExportFolders.h"
#include "app/site/tbSiteExportHash.h"
#include "app/site/tbSiteExportNames.h"
#include "app/site/tbSiteRecordStore.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/pathWalk.h"
#include "platform/sys/renames.h"
#include "platform/sys/subfolders.h"
#include "platform/sys/wholeFile.h"

namespace {

namespace fs = std::filesystem;

std::string systemReason(int code) { return sys::renameReason(code); }

// Another user's link met on the way, as the end of a sentence naming the
// folder: the link, its owner and where it leads.
std::string foreignLinkWords(const sys::RefusedLink& link) {
    sys::Refusal refusal;
    refusal.link = link;
    return sys::refusalWords(refusal, sys::RefusedUse::writing);
}

int pictureIndex(const std::string& folder) {
    for (int i = 0; i < 2; ++i)
        if (folder == kSitePictureFolders[i]) return i;
    return -1;
}

// The open folder of a site folder `top` (with its picture folders
// `pictures`) that holds `name` ("site.tvf", "high/a.dds"), and the name's
// last part there: -1 for a folder the export does not write.
int holderIn(const sys::FileDescriptor& top, const sys::FileDescriptor (&pictures)[2], const std::string& name,
             std::string& leaf) {
    const size_t slash = name.find('/');
    leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    if (slash == std::string::npos) return top.get();
    const int index = pictureIndex(name.substr(0, slash));
    return index < 0 ? -1 : pictures[index].get();
}

bool isOutOfRoom(int code) { return code == ENOSPC || code == EDQUOT; }

}  // namespace

tbSiteExportBuild::tbSiteExportBuild(std::string folder, int askedFolder, std::chrono::milliseconds lockWait)
    : m_folder(std::move(folder)), m_askedFolder(askedFolder), m_lockWait(lockWait) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

tbSiteExportBuild::~tbSiteExportBuild() {
    if (!m_placed && m_new) {
        // Only the folder built here goes: another may stand at its name.
        struct stat built, there;
        const bool ours = ::fstat(m_new.get(), &built) == 0 &&
                          ::fstatat(m_parent.get(), m_newName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                          sys::sameFile(built, there);
        for (sys::FileDescriptor& pictures : m_pictures) pictures = sys::FileDescriptor();
        m_new = sys::FileDescriptor();
        if (ours) tbRemoveNewSite(*m_book, m_parent.get(), m_newName, m_siteName);
        sys::flushFolder(m_parent.get());
    }
    // The files moved into a new site that is gone are back in the site
    // folder, or in the site folder with it; one left in a new site still
    // hidden keeps its stamp, as the folder does.
    struct stat newThere;
    const bool newStays = !m_placed && !m_newName.empty() &&
                          ::fstatat(m_parent.get(), m_newName.c_str(), &newThere, AT_SYMLINK_NOFOLLOW) == 0;
    // A stamp goes with what it stamps. A hidden folder that still lies at
    // its stamped name (a new site that could not be removed, an earlier
    // site that is kept or could not go back) keeps its stamp for the next
    // start; a replaced file's stamp never outlives this export.
    if (m_book)
        for (const sys::Stamp& stamp : m_stamps) {
            struct stat there;
            if (stamp.kind == kStampMovedIn) {
                if (!newStays) m_book->forget(stamp);
                continue;
            }
            const bool stillThere = stamp.kind != kStampReplaced &&
                                    ::fstatat(m_parent.get(), stamp.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                                    there.st_dev == stamp.device && there.st_ino == stamp.inode;
            if (!stillThere) m_book->forget(stamp);
        }
    if (!m_placed) m_madeAbove.removeAll();
    if (!m_placed && m_recordPending) tbDropPendingSiteRecord(*m_book, buildId(), sitePath());
}

int tbSiteExportBuild::recordStamp(const char* kind, int folder, const std::string& name, int fd,
                                   const struct stat* target, const std::string& path, bool durable,
                                   const std::string& outcome) {
    std::optional<sys::Stamp> stamp = sys::stampOf(kind, sys::newStampId(), folder, name, fd, target, path);
    if (!stamp) return errno;
    stamp->outcome = outcome;
    tbExportStep();
    if (const int code = m_book->record(*stamp, durable)) return code;
    m_stamps.push_back(std::move(*stamp));
    return 0;
}

bool tbSiteExportBuild::stampFailed(int code, std::string& error) const {
    error = "The editor's state folder " + m_book->programFolderPath() + "/stamps could not be written: " +
            systemReason(code) +
            ". The export keeps a stamp there of each folder it makes, so that one cut short is put right.";
    return false;
}

bool tbSiteExportBuild::parentFailed(int code, std::string& error) const {
    error = "The flying sites folder " + m_parentPath + " could not be written: " + systemReason(code);
    return false;
}

bool tbSiteExportBuild::findParent(std::string& error) {
    std::string failedAt;
    if (const int code = m_madeAbove.make(fs::path(m_folder).parent_path().string(), failedAt)) {
        if (!m_madeAbove.refusedLink().path.empty())
            error = "The folder " + failedAt + " could not be made: it" + foreignLinkWords(m_madeAbove.refusedLink());
        else
            error = "The folder " + failedAt + " could not be made: " +
                    (code == ENOTDIR ? std::string("a file of that name is in the way") : systemReason(code));
        return false;
    }
    // A link at the site's name, on the way to it or along a chain is the
    // builder's own choice only when the builder (or root) made it: another
    // user's (as an archive root unpacks brings one) could steer the export
    // onto any folder, or change where it leads after it was asked about.
    const sys::WalkedPath named = sys::walkPath(AT_FDCWD, m_folder, {.followLast = false});
    m_nameIsLink = named.error == 0 && named.exists && S_ISLNK(named.status.st_mode);
    sys::WalkedPath walked = sys::walkPath(AT_FDCWD, m_folder);
    if (walked.foreignLink) {
        error = "The flying site folder " + m_folder + foreignLinkWords(walked.refusedLink) +
                "; the export replaces nothing through it.";
        return false;
    }
    if (walked.error != 0) {
        error = "The flying site folder " + m_folder + " could not be found: " + systemReason(walked.error);
        return false;
    }
    m_parent = std::move(walked.folder);
    m_siteName = walked.name;
    m_parentPath = fs::path(walked.path).parent_path().string();
    if (::fstat(m_parent.get(), &m_parentStatus) != 0) {
        error = "The flying site folder " + m_folder + " could not be read: " + systemReason(errno);
        return false;
    }
    if (walked.exists && !S_ISDIR(walked.status.st_mode)) {
        error = "The flying site folder " + m_folder + " could not be made: a file of that name is in the way";
        return false;
    }
    return true;
}

bool tbSiteExportBuild::open(const sys::StampBook& book, std::string& error) {
    m_book = &book;
    const auto failed = [&](int code) {
        error = "The flying site folder " + m_folder + " could not be written: " + systemReason(code);
        return false;
    };
    int code = 0;
    m_lock = tbLockSiteExport(book, m_parentStatus, m_siteName, m_lockWait, code);
    if (!m_lock) {
        // The lock file lies in the editor's state folder, not the site's.
        if (code != EWOULDBLOCK) {
            error = "The editor's state folder " + book.programFolderPath() + " could not be written: " +
                    systemReason(code) +
                    ". The export keeps a lock file there for each site, so that two exports never change one "
                    "site at once.";
            return false;
        }
        error = "Another export into the flying site folder " + m_folder +
                " is under way; export again once it has ended.";
        return false;
    }
    m_earlier = sys::openSubfolder(m_parent.get(), m_siteName);
    if (m_earlier && ::fstat(m_earlier.get(), &m_earlierStatus) != 0) return failed(errno);
    // The folder the replace question named is the one replaced: a link on
    // the way that leads elsewhere since (another user's folder swapped in
    // behind the builder's link) replaces nothing. The exchange then checks
    // by the same identity that it displaced this folder.
    struct stat asked;
    if (m_askedFolder >= 0 &&
        (::fstat(m_askedFolder, &asked) != 0 || !m_earlier || !sys::sameFile(asked, m_earlierStatus))) {
        error = "The flying site folder " + m_folder + " no longer leads to the folder the replace question named (" +
                sys::pathOfOpened(m_askedFolder) +
                "): a link on the way was changed since. Nothing was exported; export again to be asked about the "
                "folder it leads to now.";
        return false;
    }
    if (m_earlier) {
        // A real folder at the site's name is the site's folder, however it
        // was prepared: what it holds is the builder's and is carried. Only
        // a link there may lead to some other folder of the builder's.
        if (m_nameIsLink && !holdsASiteOrNothing()) {
            error = "The flying site folder " + m_folder + " leads to " + sitePath() +
                    ", which holds no flying site: it was not replaced.";
            return false;
        }
        tbHoldFolder(m_earlier.get());
        for (int i = 0; i < 2; ++i) m_earlierPictures[i] = sys::openSubfolder(m_earlier.get(), kSitePictureFolders[i]);
        readEarlierRecord();
    } else if (errno != ENOENT) {
        return failed(errno);
    }

    const std::string name = kNewSitePrefix + sys::newStampId();
    // Made where the site folder itself is made, closed to all but the user
    // (mode 0700: a default ACL's entries are masked too) until it takes
    // the site's place, and with no chmod that could drop the setgid bit
    // the kernel gave it.
    tbExportStep();
    if (::mkdirat(m_parent.get(), name.c_str(), 0700) != 0) return parentFailed(errno, error);
    m_newName = name;
    m_new = sys::openSubfolder(m_parent.get(), name);
    struct stat made;
    if (!m_new || ::fstat(m_new.get(), &made) != 0) return parentFailed(errno, error);
    // Still the folder just made, not one put at its name meanwhile.
    if (made.st_uid != ::geteuid()) return parentFailed(EEXIST, error);
    tbHoldFolder(m_new.get());
    if (const int code = recordStamp(kStampNewSite, m_parent.get(), name, m_new.get(),
                                     m_earlier ? &m_earlierStatus : nullptr, sitePath(), true))
        return stampFailed(code, error);
    // As far as the system lets this user: a group it is not in stays
    // out of reach, as for every attribute the export gives.
    tbExportStep();
    if (m_earlier) tbGiveWhatAFolderGives(m_earlierStatus, m_earlier.get(), m_new.get());
    // Every export makes both picture folders, whatever its panorama.
    for (int i = 0; i < 2; ++i) {
        tbExportStep();
        if (::mkdirat(m_new.get(), kSitePictureFolders[i], 0777) != 0) return failed(errno);
        m_pictures[i] = sys::openSubfolder(m_new.get(), kSitePictureFolders[i]);
        if (!m_pictures[i]) return failed(errno);
    }
    return true;
}

std::string tbSiteExportBuild::siteName() const { return fs::path(m_folder).filename().string(); }

bool tbSiteExportBuild::holdsASiteOrNothing() const {
    const std::string siteFile = siteName() + ".tvf";
    struct stat status;
    return ::fstatat(m_earlier.get(), siteFile.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ||
           sys::folderEntries(m_earlier.get()).empty();
}

void tbSiteExportBuild::readEarlierRecord() {
    // Only this user's own record of the site proves anything. A file is
    // the earlier export's only at a name the record gives it, holding
    // exactly the bytes recorded there; it is proven again, where nothing
    // can change it, when it is removed (tbSiteProofFolder.h). This look
    // only decides what is carried into the new site.
    const std::vector<tbSiteRecordFile> files = tbReadSiteRecords(*m_book, sitePath());
    m_earlierRecorded = !files.empty();
    for (const tbSiteRecordFile& file : files) {
        std::string leaf;
        const int folder = earlierHolder(file.name, leaf);
        if (folder < 0 || m_earlierExports.count(file.name)) continue;
        const sys::FileDescriptor opened(
            ::openat(folder, leaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (opened && tbHoldsRecordedBytes(opened.get(), file)) m_earlierExports[file.name] = file;
    }
}

bool tbSiteExportBuild::earlierExportWrote(const std::string& relative) const {
    return m_earlierExports.count(relative) != 0;
}

bool tbSiteExportBuild::writeRecord(std::string& error) {
    tbSiteRecord record{sitePath(), {}};
    for (const auto& [name, hash] : m_written) {
        std::string leaf;
        const int folder = holder(name, leaf);
        struct stat status;
        if (::fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            record.files.push_back({name, uint64_t(status.st_size), tbSiteRecordHash::Xxh64, hash});
    }
    // An earlier export's file that stays in place of one this export could
    // not write is still that export's, so the next export's too; a file
    // the builder chose from the site folder stays the builder's.
    for (const std::string& name : m_keptEarlier) {
        const auto earlier = m_earlierExports.find(name);
        if (earlier != m_earlierExports.end() && !m_chosenEarlier.count(name)) record.files.push_back(earlier->second);
    }
    tbExportStep();
    if (const int code = tbWritePendingSiteRecord(*m_book, buildId(), record)) {
        error = "The editor's state folder " + m_book->programFolderPath() + " could not be written: " +
                systemReason(code) +
                ". The export keeps its record of the files it wrote there, so that the next export takes away "
                "only those.";
        return false;
    }
    m_recordPending = true;
    return true;
}

int tbSiteExportBuild::holder(const std::string& name, std::string& leaf) const {
    return holderIn(m_new, m_pictures, name, leaf);
}

int tbSiteExportBuild::earlierHolder(const std::string& name, std::string& leaf) const {
    return holderIn(m_earlier, m_earlierPictures, name, leaf);
}

bool tbSiteExportBuild::earlierEntry(const std::string& name, struct stat& status) const {
    std::string leaf;
    const int folder = earlierHolder(name, leaf);
    return folder >= 0 && ::fstatat(folder, leaf.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

bool tbSiteExportBuild::earlierHolds(const std::string& name) const {
    struct stat status;
    return earlierEntry(name, status) && S_ISREG(status.st_mode);
}

bool tbSiteExportBuild::makeFile(const std::string& name, int& fd, std::string& error) {
    struct stat there;
    if (earlierEntry(name, there) && S_ISDIR(there.st_mode)) {
        error = "a folder of that name is in the way";
        return false;
    }
    std::string leaf;
    const int folder = holder(name, leaf);
    if (folder < 0) {
        error = systemReason(EINVAL);
        return false;
    }
    // Written again: the new file replaces the one this export made.
    if (m_written.count(name)) {
        tbExportStep();
        ::unlinkat(folder, leaf.c_str(), 0);
        m_written.erase(name);
    }
    tbExportStep();
    if (const int code = tbCurrentSaveCalls().create(m_folder + "/" + name, folder, leaf.c_str(),
                                                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666,
                                                     &fd)) {
        m_outOfRoom = m_outOfRoom || isOutOfRoom(code);
        error = "it could not be made: " + systemReason(code);
        return false;
    }
    m_written[name] = 0;
    return true;
}

bool tbSiteExportBuild::makeWhole(const std::string& name, const Fill& fill, std::string& error) {
    int fd = -1;
    if (!makeFile(name, fd, error)) return false;
    const sys::FileDescriptor file(fd);
    tbSaveCalls& calls = tbCurrentSaveCalls();
    const std::string target = m_folder + "/" + name;
    tbExportStep();
    // The record the next export judges by holds a hash of what was
    // written, taken from the bytes as they are written: every write that
    // succeeded left them in the file, a file that was not written whole
    // is removed, and reading back all the export's pictures to hash them
    // would take about as long as writing them.
    tbSiteExportHash hash;
    int code = fill(calls, target, fd, hash);
    if (code == 0) {
        tbExportStep();
        code = calls.sync(target, fd);
    }
    if (code == 0) {
        m_written[name] = hash.value();
        return true;
    }
    m_outOfRoom = m_outOfRoom || isOutOfRoom(code);
    error = "it could not be written: " + systemReason(code);
    std::string leaf;
    ::unlinkat(holder(name, leaf), leaf.c_str(), 0);
    m_written.erase(name);
    return false;
}

bool tbSiteExportBuild::write(const std::string& name, const std::vector<std::string_view>& pieces,
                              std::string& error) {
    return makeWhole(
        name,
        [&](tbSaveCalls& calls, const std::string& target, int fd, tbSiteExportHash& hash) {
            for (const std::string_view piece : pieces) {
                if (const int code = tbWriteAll(calls, target, fd, piece.data(), piece.size())) return code;
                hash.add(piece);
            }
            return 0;
        },
        error);
}

bool tbSiteExportBuild::writeFrom(int in, const std::string& name, std::string& error) {
    struct stat source;
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        error = "it is not a file";
        return false;
    }
    return makeWhole(
        name,
        [&](tbSaveCalls& calls, const std::string& target, int fd, tbSiteExportHash& hash) {
            const int code = tbCopyBytes(calls, target, in, fd, [&hash](std::string_view bytes) { hash.add(bytes); });
            return code < 0 ? errno : code;
        },
        error);
}

std::optional<std::string> tbSiteExportBuild::earlierNameOf(const std::string& path) const {
    if (!m_earlier) return std::nullopt;
    const fs::path chosen = fs::path(path).lexically_normal();
    for (fs::path folder = chosen.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        // Each folder on the chosen path, found by the one path walk and
        // known by the descriptor it opens.
        const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, folder.string());
        if (walked.error == 0 && walked.exists && sys::sameFile(walked.status, m_earlierStatus))
            return chosen.lexically_relative(folder).string();
        if (folder == folder.root_path()) break;
    }
    return std::nullopt;
}

bool tbSiteExportBuild::copyIn(const std::string& source, const std::string& name, std::string& error) {
    // A file chosen in the site folder itself is one of its earlier files,
    // read beneath the folder like any other: never through a link there.
    if (const std::optional<std::string> earlier = earlierNameOf(source)) {
        if (*earlier != name || !holdsEarlierInstead(name)) return copyEarlier(*earlier, name, error);
        m_chosenEarlier.insert(name);
        return true;
    }
    // Nothing is opened before it is known to be a regular file (a device's
    // open may act, /dev/tty's refuses with a reason that tells nothing),
    // and a refusal names the chosen file and why.
    constexpr uint64_t kAnySize = UINT64_MAX;
    if (const sys::WholeFileRead looked = sys::lookAtWholeFile(source, kAnySize);
        looked.outcome != sys::WholeFileRead::Outcome::read) {
        error = source + sys::wholeFileFailure(looked, kAnySize);
        return false;
    }
    const sys::WalkedPath walked = sys::walkPath(AT_FDCWD, source);
    const sys::FileDescriptor in(walked.error ? -1
                                              : ::openat(walked.folder.get(), walked.name.c_str(),
                                                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!in) {
        error = systemReason(walked.error ? walked.error : errno);
        return false;
    }
    // The site's own file, chosen again: it is carried as it is.
    struct stat chosen, there;
    if (::fstat(in.get(), &chosen) == 0 && earlierEntry(name, there) && sys::sameFile(chosen, there)) {
        if (!holdsEarlierInstead(name)) return false;
        m_chosenEarlier.insert(name);
        return true;
    }
    return writeFrom(in.get(), name, error);
}

bool tbSiteExportBuild::keepEarlier(const std::string& from, const std::string& name, std::string& error) {
    if (!copyEarlier(from, name, error)) return false;
    m_copies.insert(name);
    return true;
}

bool tbSiteExportBuild::copyEarlier(const std::string& from, const std::string& name, std::string& error) {
    if (!m_earlier) {
        error = systemReason(ENOENT);
        return false;
    }
    const sys::FileDescriptor in(
        sys::openBeneath(m_earlier.get(), from, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, false));
    if (!in) {
        error = errno == ELOOP || errno == EXDEV ? "it is a link, and the export reads nothing through one"
                                                 : systemReason(errno);
        return false;
    }
    return writeFrom(in.get(), name, error);
}

void tbSiteExportBuild::carry() {
    for (const std::string& name : sys::folderEntries(m_earlier.get())) {
        struct stat entry;
        if (m_written.count(name) || earlierExportWrote(name) ||
            ::fstatat(m_earlier.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The builder's folders stay the very same folders: they are moved
        // over once the new folder is in place.
        if (S_ISDIR(entry.st_mode)) continue;
        carryFile(m_earlier.get(), name, m_new.get(), name, name, entry);
    }
    for (const std::string& name : m_keptEarlier) {
        std::string leaf, earlierLeaf;
        const int folder = holder(name, leaf), earlier = earlierHolder(name, earlierLeaf);
        struct stat entry;
        if (folder < 0 || earlier < 0 || ::fstatat(earlier, earlierLeaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        carryFile(earlier, earlierLeaf, folder, leaf, name, entry);
    }
}

void tbSiteExportBuild::carryFile(int from, const std::string& fromLeaf, int to, const std::string& toLeaf,
                                  const std::string& name, const struct stat& entry) {
    tbExportStep();
    if (::linkat(from, fromLeaf.c_str(), to, toLeaf.c_str(), 0) == 0) {
        m_carried[name] = entry;
        return;
    }
    // No second name can be made: FAT and exFAT take none, and the kernel's
    // protected_hardlinks refuses one of a teammate's file the builder may
    // not write (EPERM). The file itself is moved in. The new folder is
    // the builder's own and closed to all others, and nothing lies at the
    // name there: a plain rename replaces nothing of anyone's, and needs no
    // rename flag, which NFS refuses. The move is stamped first, so that
    // whoever removes the new folder (this export when it fails, the next
    // start after a kill) moves the file back into the site folder instead
    // (tbRemoveNewSite).
    if (errno != EPERM) return;
    const sys::FileDescriptor file(::openat(from, fromLeaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file || recordStamp(kStampMovedIn, to, toLeaf, file.get(), nullptr, sitePath() + "/" + name, true) != 0)
        return;
    tbExportStep();
    if (::renameat(from, fromLeaf.c_str(), to, toLeaf.c_str()) != 0) return;
    m_carried[name] = entry;
}

bool tbSiteExportBuild::holdsEarlierInstead(const std::string& name) {
    if (!earlierHolds(name)) return false;
    m_keptEarlier.insert(name);
    return true;
}

int tbSiteExportBuild::stampReplaced() {
    // Only what the earlier export's record proves its own goes with the
    // earlier folder; whatever else lies at a name this export writes is
    // the builder's, and stays in the earlier folder, which is then kept.
    for (const auto& [name, file] : m_earlierExports) {
        if (m_keptEarlier.count(name)) continue;
        std::string leaf;
        const int folder = earlierHolder(name, leaf);
        if (folder < 0) continue;
        const sys::FileDescriptor entry(::openat(folder, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry) continue;
        // The stamp keeps the size and hash the record gave the file: what
        // it must hold to go, now or at the next start.
        if (const int code = recordStamp(kStampReplaced, folder, leaf, entry.get(), nullptr, sitePath() + "/" + name,
                                         false, tbSiteRecordWord(file)))
            return code;
    }
    return 0;
}

void tbSiteExportBuild::giveFolderAttributes() {
    for (const auto& [name, hash] : m_written) {
        // Each new file takes what the earlier one of its name had.
        std::string leaf, earlierLeaf;
        const int folder = holder(name, leaf), earlierFolder = earlierHolder(name, earlierLeaf);
        if (earlierFolder < 0) continue;
        const sys::FileDescriptor old(
            ::openat(earlierFolder, earlierLeaf.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        const sys::FileDescriptor made(::openat(folder, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status;
        if (!old || !made || ::fstat(old.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        tbExportStep();
        tbGiveEarlierAttributes(old.get(), status, made.get());
        // A copy the export keeps is data, whatever the earlier file was.
        if (m_copies.count(name) && (status.st_mode & 0111)) ::fchmod(made.get(), status.st_mode & 0666);
    }
    for (int i = 0; i < 2; ++i) {
        struct stat status;
        if (!m_earlierPictures[i] || ::fstat(m_earlierPictures[i].get(), &status) != 0) continue;
        tbExportStep();
        tbGiveEarlierAttributes(m_earlierPictures[i].get(), status, m_pictures[i].get());
    }
    // The new folder stays the user's own, closed to all others, while it
    // lies hidden: only then does a crash leave it provably the export's.
    // Over an earlier site it takes that one's attributes once in its place.
    tbExportStep();
    // A first export's folder is the site folder a plain mkdir makes there.
    if (!m_earlier) tbGiveNewPermissions(m_parent.get(), m_new.get(), 0777);
}

bool tbSiteExportBuild::flushNew(std::string& error) {
    for (const int folder : {m_pictures[0].get(), m_pictures[1].get(), m_new.get()}) {
        tbExportStep();
        if (const int code = sys::flushFolder(folder)) {
            error = "The flying site folder " + m_folder + " could not be written: " + systemReason(code);
            return false;
        }
    }
    return true;
}

std::string tbSiteExportBuild::notReplaced(int code) const {
    return "The flying site folder " + m_folder + " could not be replaced in the flying sites folder " +
           m_parentPath + ": " + systemReason(code);
}

bool tbSiteExportBuild::swap(std::string& error) {
    const auto failed = [&](int code) {
        error = notReplaced(code);
        return false;
    };
    const int parent = m_parent.get();
    if (!m_earlier) {
        // The new site is whole and about to take the site's name: its stamp
        // says so first. Without rename flags the name is taken in two steps
        // (an empty folder made there, stamped first, then a rename onto
        // it), and a kill between them is finished by the next start, not
        // undone.
        if (const int code = restamp(kStampNewSite, m_newName, m_new.get(), nullptr, kNewSiteWhole))
            return stampFailed(code, error);
        tbExportStep();
        const int code = sys::renameNoReplace(parent, m_newName, parent, m_siteName, m_book);
        if (code == EEXIST || code == ENOTEMPTY) error = changedMeanwhile();
        else if (code != 0) return failed(code);
        return code == 0;
    }
    // The earlier folder is stamped for the name it is about to take, with
    // the owner, group and mode the new site is to have.
    const auto stampEarlier = [&](const std::string& name) {
        const int code = recordStamp(kStampEarlierSite, parent, name, m_earlier.get(), nullptr, sitePath(), true,
                                     tbFolderAttributesText(m_earlierStatus));
        return code == 0 || stampFailed(code, error);
    };
    // Another export of the site (another user's: one user's exports wait
    // for each other) may have put its own folder at the name since the
    // earlier one was read: that one is put back, and nothing is exported.
    const auto displacedOther = [&](const std::string& hidden, const std::function<void()>& putBack) {
        struct stat displaced;
        if (::fstatat(parent, hidden.c_str(), &displaced, AT_SYMLINK_NOFOLLOW) == 0 &&
            sys::sameFile(displaced, m_earlierStatus))
            return false;
        tbExportStep();
        putBack();
        sys::flushFolder(parent);
        error = changedMeanwhile();
        return true;
    };
    if (!stampEarlier(m_newName)) return false;
    tbExportStep();
    int code = sys::exchangeNames(parent, m_newName, parent, m_siteName);
    if (code == 0) {
        if (displacedOther(m_newName, [&] { sys::exchangeNames(parent, m_newName, parent, m_siteName); }))
            return false;
        m_earlierName = m_newName;
        return true;
    }
    if (!sys::exchangeUnsupported(code)) return failed(code);
    // Two steps; the next start finishes or reverses them when cut short
    // between (tbInterruptedExports.h).
    const std::string aside = kEarlierSitePrefix + sys::newStampId();
    if (!stampEarlier(aside)) return false;
    tbExportStep();
    if ((code = sys::renameNoReplace(parent, m_siteName, parent, aside, m_book)) != 0) return failed(code);
    if (displacedOther(aside, [&] { sys::renameNoReplace(parent, aside, parent, m_siteName, m_book); })) return false;
    tbExportStep();
    sys::flushFolder(parent);
    tbExportStep();
    if ((code = sys::renameNoReplace(parent, m_newName, parent, m_siteName, m_book)) != 0) {
        tbExportStep();
        const int back = sys::renameNoReplace(parent, aside, parent, m_siteName, m_book);
        error = notReplaced(code);
        // Its stamp stays with it, so the next start gives it its name back.
        if (back != 0)
            error += "\nThe earlier site is kept as " + m_parentPath + "/" + aside +
                     ", as it could not take its name back: " + systemReason(back);
        return false;
    }
    m_earlierName = aside;
    return true;
}

int tbSiteExportBuild::restamp(const char* kind, const std::string& name, int fd, const struct stat* target,
                               const std::string& outcome) {
    const auto given = std::find_if(m_stamps.begin(), m_stamps.end(), [&](const sys::Stamp& stamp) {
        return stamp.kind == kind && stamp.name == name;
    });
    if (given == m_stamps.end()) return ENOENT;
    const sys::Stamp old = *given;
    // Recorded anew before the old one goes: the folder is never unstamped.
    if (const int code = recordStamp(kind, m_parent.get(), name, fd, target, sitePath(), true, outcome)) return code;
    tbExportStep();
    m_book->forget(old);
    m_stamps.erase(std::find_if(m_stamps.begin(), m_stamps.end(),
                                [&](const sys::Stamp& stamp) { return stamp.id == old.id; }));
    return 0;
}

void tbSiteExportBuild::emptyEarlier(int site) {
    const int parent = m_parent.get();
    struct stat there;
    // Only the very folder that was the site's is emptied.
    if (::fstatat(parent, m_earlierName.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sys::sameFile(there, m_earlierStatus))
        return;
    std::vector<sys::Stamp> replaced;
    std::copy_if(m_stamps.begin(), m_stamps.end(), std::back_inserter(replaced),
                 [](const sys::Stamp& stamp) { return stamp.kind == kStampReplaced; });
    const std::vector<std::string> left = tbEmptyEarlierSite(
        *m_book, replaced, parent, m_earlierName, site, true,
        [this](const std::string& name, const struct stat& now) {
            const auto carried = m_carried.find(name);
            return carried != m_carried.end() && sys::sameFile(carried->second, now);
        });
    tbExportStep();
    sys::flushFolder(parent);
    if (left.empty()) return;
    m_leftBehind = "The earlier site folder is kept as " + m_parentPath + "/" + m_earlierName +
                   ", as it still holds what could not be moved into the new one:";
    for (const std::string& name : left) m_leftBehind += "\n" + name;
    if (!m_earlierRecorded)
        m_leftBehind += "\nNo record of yours proves any of them an export's own: the site was exported by another "
                        "user or an earlier version of the editor, or copied from elsewhere, or the editor's state "
                        "folder that kept your record was lost. So they stay.";
    m_leftBehind += "\n" + tbKeptEarlierAdvice();
    // Told here, once: it is no exchange under way, and no later start
    // touches it or tells of it again.
    restamp(kStampEarlierSite, m_earlierName, m_earlier.get(), nullptr, kKeptBesideSite);
}

bool tbSiteExportBuild::putInPlace(std::string& error) {
    if (!writeRecord(error)) return false;
    if (m_earlier) carry();
    if (const int code = stampReplaced()) return stampFailed(code, error);
    giveFolderAttributes();
    if (!flushNew(error) || !swap(error)) return false;
    tbExportStep();
    sys::flushFolder(m_parent.get());
    m_placed = true;
    // Someone may have put another folder at the new one's name just before
    // the exchange: the site must be the folder built here.
    struct stat now, built;
    const bool builtRead = ::fstat(m_new.get(), &built) == 0;
    if (::fstatat(m_parent.get(), m_siteName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !builtRead ||
        !sys::sameFile(now, built)) {
        m_placed = false;
        // Another export took it in as its earlier folder: removed, or kept
        // hidden beside the site under that export's name.
        if (builtRead && !m_earlierName.empty() && (built.st_nlink == 0 || hiddenByAnotherExport(built)))
            return supersededMeanwhile(error);
        tbExportStep();
        const int back = !m_earlierName.empty()
                             ? sys::exchangeNames(m_parent.get(), m_earlierName, m_parent.get(), m_siteName)
                             : sys::renameNoReplace(m_parent.get(), m_siteName, m_parent.get(), m_newName, m_book);
        error = "The flying site folder " + m_folder + " could not be replaced: its new folder was moved meanwhile";
        // The earlier site keeps its stamp while it lies hidden (see the
        // destructor), so the next start deals with it.
        if (back != 0 && !m_earlierName.empty())
            error += "\nThe earlier site is kept as " + m_parentPath + "/" + m_earlierName +
                     ", as it could not take its name back: " + systemReason(back);
        return false;
    }
    // The site is this export's: so is the site's record. Were it not
    // written, the next export would prove none of this one's files and
    // keep them all; a kill before it leaves the pending record, which
    // proves them as well.
    tbExportStep();
    tbCommitSiteRecord(*m_book, buildId(), sitePath());
    m_recordPending = false;
    if (m_earlier) {
        tbExportStep();
        tbGiveEarlierAttributes(m_earlier.get(), m_earlierStatus, m_new.get());
        // Given: the earlier folder's stamp need keep them no longer, and it
        // may be closed (which changes its access ACL's mask).
        restamp(kStampEarlierSite, m_earlierName, m_earlier.get(), nullptr, {});
        // Hidden now, it is closed to all but the user, as the export's own
        // folders are while they lie beside the site.
        tbExportStep();
        ::fchmod(m_earlier.get(), 0700);
        emptyEarlier(m_new.get());
    }
    return true;
}

bool tbSiteExportBuild::supersededMeanwhile(std::string& error) {
    // Another export of the site (another user's: its lock is its own) took
    // the site after this one's exchange, and with it this export's new
    // folder as its earlier one, which it carried into its own and removed.
    // The site is that export's, and stays: this export's earlier folder is
    // emptied as that export would have emptied it (what the site holds as
    // the very same file goes, the builder's own files and folders move
    // into the site), so nothing of the shared site stays hidden beside it.
    const sys::FileDescriptor site = sys::openSubfolder(m_parent.get(), m_siteName);
    // That export gave its site what this one's new folder had, hidden:
    // this user's and closed to all. It takes the earlier folder's instead.
    struct stat taken;
    if (site && ::fstat(site.get(), &taken) == 0 && tbIsOwnHiddenFolder(taken)) {
        tbExportStep();
        tbGiveEarlierAttributes(m_earlier.get(), m_earlierStatus, site.get());
    }
    if (site) emptyEarlier(site.get());
    error = changedMeanwhile();
    if (!m_leftBehind.empty()) error += "\n" + m_leftBehind;
    return false;
}

bool tbSiteExportBuild::hiddenByAnotherExport(const struct stat& built) const {
    for (const std::string& name : sys::folderEntries(m_parent.get())) {
        if (name == m_newName || name == m_earlierName ||
            (name.rfind(kNewSitePrefix, 0) != 0 && name.rfind(kEarlierSitePrefix, 0) != 0))
            continue;
        struct stat there;
        if (::fstatat(m_parent.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sys::sameFile(there, built))
            return true;
    }
    return false;
}

std::string tbSiteExportBuild::changedMeanwhile() const {
    return "The flying site folder " + m_folder + " was changed by another export meanwhile; nothing was exported.";
}

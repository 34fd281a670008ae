#include "app/site/tbStagedFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbFileAttributes.h"
#include "app/shell/tbSaveTarget.h"

namespace {

namespace fs = std::filesystem;

std::string systemReason(int code) { return std::strerror(code); }

// Makes `folder` and every folder missing above it, noting each one made.
bool makeFolders(const std::string& folder, std::vector<std::string>& made, std::string& error) {
    fs::path at;
    for (const fs::path& part : fs::path(folder)) {
        at /= part;
        std::error_code code;
        if (fs::create_directory(at, code)) {
            made.push_back(at.string());
            continue;
        }
        if (!code && fs::is_directory(at, code)) continue;
        error = "The folder " + at.string() + " could not be made: " +
                (code ? code.message() : std::string("a file of that name is in the way"));
        return false;
    }
    return true;
}

// Innermost first, and only while empty: a folder that holds anything is
// no longer only ours.
void removeFolders(std::vector<std::string>& made) {
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) ::rmdir(folder->c_str());
    made.clear();
}

// The lock of one set at a time on the folder open as `fd`, waiting at
// most `wait` for another set to let it go.
bool lockFolder(int fd, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Why no file can take `leaf`'s name in the folder open as `holder`; empty
// when one can: nothing is there (`there.st_mode` 0), or a file or a link.
std::string inTheWay(int holder, const std::string& leaf, struct stat& there) {
    there.st_mode = 0;
    if (::fstatat(holder, leaf.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : systemReason(errno);
    if (S_ISREG(there.st_mode) || S_ISLNK(there.st_mode)) return {};
    return S_ISDIR(there.st_mode) ? "a folder of that name is in the way" : "something that is not a file has that name";
}

}  // namespace

tbStagedFiles::tbStagedFiles(std::string folder, std::chrono::milliseconds lockWait)
    : m_folder(std::move(folder)), m_lockWait(lockWait) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

tbStagedFiles::~tbStagedFiles() {
    if (m_staging && !m_keepStaging) tbRemoveStaging(m_site.get(), m_stagingName, m_staging.get());
    m_staging = tbFileDescriptor();
    if (!m_committed) removeFolders(m_openMade);
}

bool tbStagedFiles::open(std::string& error) {
    if (!::makeFolders(m_folder, m_openMade, error)) return false;
    // The folder itself may be a link (onto another disk, say): the user's
    // own choice of where the site lies.
    m_site = tbFileDescriptor(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!m_site) {
        error = "The flying site folder " + m_folder + " could not be opened: " + systemReason(errno);
        return false;
    }
    if (!lockFolder(m_site.get(), m_lockWait)) {
        error = "Another export into the flying site folder " + m_folder +
                " is under way; export again once it has ended.";
        m_site = tbFileDescriptor();
        return false;
    }
    m_recovered = tbRecoverAbandonedStaging(site());
    if (!tbMakeStagingFolder(site(), m_stagingName, m_staging, m_record, error)) return false;
    struct stat folder;
    if (::fstat(m_staging.get(), &folder) != 0) {
        error = "The flying site folder " + m_folder + " could not be read: " + systemReason(errno);
        return false;
    }
    m_device = folder.st_dev;
    return true;
}

std::string tbStagedFiles::stagedPath(int number) const { return inStaging(tbStagedNewName(number)); }

std::string tbStagedFiles::inStaging(const std::string& entry) const {
    return m_folder + "/" + m_stagingName + "/" + entry;
}

// Whether the new file for `file` can take over all the earlier file at its
// name had but its bytes (its owner and group, permission bits, ACL and
// attributes, by the file writer's own rules, tbFileAttributes.h) and so
// replace it by a rename. When it cannot, or the earlier file has other
// names, `entry` is made one written into the earlier file, whose bytes are
// first kept aside whole; false with the reason in `why` when they cannot be.
bool tbStagedFiles::takeOver(const Staged& file, tbStagingRecord::File& entry, std::string& why) const {
    std::string leaf;
    const tbFileDescriptor holder = tbOpenHolder(m_site.get(), file.name, leaf);
    const tbFileDescriptor earlier(
        holder ? ::openat(holder.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    const tbFileDescriptor fresh(
        ::openat(m_staging.get(), tbStagedNewName(file.number).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat old;
    if (!earlier || !fresh || ::fstat(earlier.get(), &old) != 0 || !S_ISREG(old.st_mode)) return true;
    if (old.st_nlink == 1 && tbGiveOwnerAndGroup(old, fresh.get()) &&
        tbGivePermissionsAndAttributes(earlier.get(), old, fresh.get()))
        return true;
    entry.inPlace = true;
    entry.staged = {uint64_t(old.st_dev), uint64_t(old.st_ino)};
    return tbCopyFileAtomically(m_folder + "/" + file.name, inStaging(tbStagedAsideName(file.number)), &why);
}

const tbStagedFiles::Staged* tbStagedFiles::find(const std::string& path) const {
    const auto at = std::find_if(m_files.begin(), m_files.end(), [&](const Staged& file) { return file.path == path; });
    return at == m_files.end() ? nullptr : &*at;
}

bool tbStagedFiles::isStaged(const std::string& target) const { return find(target) != nullptr; }

// Why the folder that holds `name` cannot take it; empty when it can, with
// the folder open in `holder` (from the site folder, no link followed) and
// the name's last component in `leaf`.
std::string tbStagedFiles::holderProblem(const std::string& name, tbFileDescriptor& holder, std::string& leaf) const {
    const std::string shown = "the folder " + tbHolderName(name) + "/ ";
    const std::string otherDisk = shown + "is on another disk than the flying site folder";
    holder = tbOpenHolder(m_site.get(), name, leaf);
    struct stat folder;
    if (!holder) {
        const int code = errno;
        if (code != ELOOP && code != ENOTDIR) return shown + "cannot be opened: " + systemReason(code);
        const bool elsewhere = ::fstatat(m_site.get(), tbHolderName(name).c_str(), &folder, 0) == 0 &&
                               S_ISDIR(folder.st_mode) && folder.st_dev != m_device;
        return elsewhere ? otherDisk : shown + "is a link, which the export does not follow";
    }
    if (::fstat(holder.get(), &folder) != 0) return shown + "cannot be opened: " + systemReason(errno);
    return folder.st_dev == m_device ? std::string() : otherDisk;
}

// The name in the folder of the file that `path` replaces. A link there is
// followed by the file writer's rule: another user's link in a folder
// anyone may write (sticky, like /tmp) is not followed; the kernel follows
// any other and opens what it leads to, which must be a file the user may
// write, of the export's names in the same folder, as the kernel says of
// what it opened.
bool tbStagedFiles::resolve(const std::string& path, std::string& name, std::string& error) const {
    const std::string inside = m_folder + "/";
    name = path.compare(0, inside.size(), inside) == 0 ? path.substr(inside.size()) : std::string();
    if (!tbIsStagedName(name)) {
        error = "the export writes no file there";
        return false;
    }
    std::string leaf;
    tbFileDescriptor holder;
    // A picture folder that cannot hold the file fails the commit, so that
    // the whole export fails with it and changes nothing.
    if (!holderProblem(name, holder, leaf).empty()) return true;
    struct stat folder, there;
    ::fstat(holder.get(), &folder);
    error = inTheWay(holder.get(), leaf, there);
    if (!error.empty()) return false;
    if (!S_ISLNK(there.st_mode)) return true;
    if (!tbMayFollowLink(folder, there)) {
        error = "the link there is another user's, in a folder anyone may write";
        return false;
    }
    const tbFileDescriptor fd(::openat(holder.get(), leaf.c_str(), O_PATH | O_CLOEXEC));
    struct stat file;
    if (!fd || ::fstat(fd.get(), &file) != 0) {
        error = errno == ENOENT ? "the link there leads to no file" : "the link there: " + systemReason(errno);
        return false;
    }
    if (!S_ISREG(file.st_mode)) {
        error = "the link there leads to something that is not a file";
        return false;
    }
    if (file.st_dev != m_device) {
        error = "the link there leads to another file system, where its file cannot be replaced together with the "
                "rest";
        return false;
    }
    const std::string opened = "/proc/self/fd/" + std::to_string(fd.get());
    if (!tbFileDescriptor(::open(opened.c_str(), O_WRONLY | O_CLOEXEC))) {
        error = "the file the link there leads to cannot be written: " + systemReason(errno);
        return false;
    }
    // Where it leads must be a name the export writes in this folder: only
    // such a name can be recorded, and undone, from the folder alone.
    const std::string folderPath = tbPathOfOpened(m_site.get()) + "/";
    const std::string target = tbPathOfOpened(fd.get());
    name = target.compare(0, folderPath.size(), folderPath) == 0 ? target.substr(folderPath.size()) : std::string();
    const tbFileDescriptor targetHolder =
        tbIsStagedName(name) ? tbOpenHolder(m_site.get(), name, leaf) : tbFileDescriptor();
    struct stat named;
    if (!targetHolder || ::fstatat(targetHolder.get(), leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != file.st_dev || named.st_ino != file.st_ino) {
        error = "the link there leads out of the flying site's own files";
        return false;
    }
    return true;
}

bool tbStagedFiles::stage(const std::string& target, const Write& write, std::string* error) {
    std::string reason;
    Staged file{target, {}, m_next};
    if (!resolve(target, file.name, reason)) {
        if (error) *error = reason;
        return false;
    }
    if (const Staged* earlier = find(target)) return write(stagedPath(earlier->number), error);
    if (!write(stagedPath(file.number), error)) return false;
    ++m_next;
    m_files.push_back(std::move(file));
    return true;
}

void tbStagedFiles::addFolder(const std::string& folder) {
    const std::string inside = m_folder + "/";
    if (folder.compare(0, inside.size(), inside) == 0 && tbIsStagedFolder(folder.substr(inside.size())))
        m_folders.push_back(folder.substr(inside.size()));
}

bool tbStagedFiles::makeFolders(std::string& error) {
    for (const std::string& folder : m_record.folders) {
        tbStagingStep();
        struct stat there;
        if (::mkdirat(m_site.get(), folder.c_str(), 0777) == 0 ||
            (errno == EEXIST && ::fstatat(m_site.get(), folder.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
             S_ISDIR(there.st_mode)))
            continue;
        error = "The folder " + m_folder + "/" + folder + " could not be made: " +
                (errno == EEXIST ? std::string("a file of that name is in the way") : systemReason(errno));
        return false;
    }
    return true;
}

bool tbStagedFiles::place(const Staged& file, bool inPlace, std::string& error) {
    const auto failed = [&](const std::string& why) {
        error = "The file " + file.path + " could not be put in place: " + why;
        return false;
    };
    if (inPlace) {
        std::string why;
        tbStagingStep();
        return tbCopyFileAtomically(stagedPath(file.number), m_folder + "/" + file.name, &why) || failed(why);
    }
    std::string leaf;
    tbFileDescriptor holder;
    const std::string problem = holderProblem(file.name, holder, leaf);
    if (!problem.empty()) return failed(problem);
    struct stat earlier;
    const std::string obstacle = inTheWay(holder.get(), leaf, earlier);
    if (!obstacle.empty()) return failed(obstacle);
    if (earlier.st_mode != 0) {
        tbStagingStep();
        if (::renameat(holder.get(), leaf.c_str(), m_staging.get(), tbStagedAsideName(file.number).c_str()) != 0)
            return failed(systemReason(errno));
    }
    tbStagingStep();
    if (::renameat(m_staging.get(), tbStagedNewName(file.number).c_str(), holder.get(), leaf.c_str()) != 0)
        return failed(systemReason(errno));
    return true;
}

void tbStagedFiles::undo(std::string& error) {
    const std::vector<std::string> lost = tbUndoCommit(site(), m_stagingName, m_staging.get(), m_record);
    if (lost.empty()) return;
    m_keepStaging = true;
    error += "\nThese earlier files could not be put back; they are kept in " + m_folder + "/" + m_stagingName + ":";
    for (const std::string& file : lost) error += "\n" + file;
}

bool tbStagedFiles::commit(std::string& error) {
    m_record.state = tbStagingRecord::State::committing;
    m_record.folders.clear();
    m_record.files.clear();
    std::vector<std::string> folders = m_folders;
    for (const Staged& file : m_files)
        if (!tbHolderName(file.name).empty()) folders.push_back(tbHolderName(file.name));
    for (const std::string& folder : folders) {
        struct stat there;
        // A link there is never followed nor replaced: putting a file in
        // place through it fails, and says why.
        if (::fstatat(m_site.get(), folder.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            (S_ISDIR(there.st_mode) || S_ISLNK(there.st_mode)))
            continue;
        if (std::find(m_record.folders.begin(), m_record.folders.end(), folder) == m_record.folders.end())
            m_record.folders.push_back(folder);
    }
    for (const Staged& file : m_files) {
        const std::string staged = tbStagedNewName(file.number);
        struct stat fresh;
        if (::fstatat(m_staging.get(), staged.c_str(), &fresh, AT_SYMLINK_NOFOLLOW) != 0) {
            error = "The file " + file.path + " could not be put in place: " + systemReason(errno);
            return false;
        }
        tbStagingRecord::File entry{file.number, {uint64_t(fresh.st_dev), uint64_t(fresh.st_ino)}, file.name};
        std::string why;
        if (!takeOver(file, entry, why)) {
            error = "The file " + file.path + " could not be put in place: its earlier bytes could not be kept: " + why;
            return false;
        }
        m_record.files.push_back(entry);
    }
    // Nothing moves before the record of what will is on the disk.
    if (!tbWriteStagingRecord(m_staging.get(), m_record, error)) {
        error = "The flying site folder " + m_folder + " could not be written: " + error;
        return false;
    }
    if (!makeFolders(error)) {
        undo(error);
        return false;
    }
    for (size_t n = 0; n < m_files.size(); ++n) {
        if (place(m_files[n], m_record.files[n].inPlace, error)) continue;
        undo(error);
        return false;
    }
    // Done only once every rename is on the disk.
    std::set<std::string> changed = {""};
    for (const Staged& file : m_files) changed.insert(tbHolderName(file.name));
    for (const std::string& holder : changed) tbSyncHolder(m_site.get(), holder);
    for (const std::string& folder : m_openMade) {
        const tbFileDescriptor fd(::open(fs::path(folder).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        tbSyncFolder(fd.get());
    }
    tbSyncFolder(m_staging.get());
    std::string why;
    if (!tbMarkStagingDone(m_staging.get(), why)) {
        error = "The export into " + m_folder + " could not be marked as finished: " + why;
        undo(error);
        return false;
    }
    m_committed = true;
    return true;
}

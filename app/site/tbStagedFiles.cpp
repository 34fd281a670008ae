#include "app/site/tbStagedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "app/shell/tbSaveTarget.h"
#include "app/site/tbStagingFolder.h"

namespace {

namespace fs = std::filesystem;

std::string parentOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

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

// The folders of `folder`'s path, outermost first, that the commit must
// make and are not yet in `missing`: those not there, and those where
// something else than a folder is, for the commit to fail at.
void noteMissingFolders(const std::string& folder, std::vector<std::string>& missing) {
    fs::path at;
    for (const fs::path& part : fs::path(folder)) {
        at /= part;
        struct stat there;
        if (::stat(at.c_str(), &there) == 0 ? S_ISDIR(there.st_mode) : errno != ENOENT) continue;
        if (std::find(missing.begin(), missing.end(), at.string()) == missing.end()) missing.push_back(at.string());
    }
}

// Why no file can take `target`'s name; empty when one can: nothing is
// there (`there.st_mode` 0), or a file or a link.
std::string inTheWay(const std::string& target, struct stat& there) {
    there.st_mode = 0;
    if (::lstat(target.c_str(), &there) != 0) return errno == ENOENT ? std::string() : systemReason(errno);
    if (S_ISREG(there.st_mode) || S_ISLNK(there.st_mode)) return {};
    return S_ISDIR(there.st_mode) ? "a folder of that name is in the way" : "something that is not a file has that name";
}

}  // namespace

tbStagedFiles::tbStagedFiles(std::string folder) : m_folder(std::move(folder)) {
    while (m_folder.size() > 1 && m_folder.back() == '/') m_folder.pop_back();
}

tbStagedFiles::~tbStagedFiles() {
    if (!m_staging.empty() && !m_keepStaging) tbRemoveStaging(m_staging);
    m_lock = tbFileDescriptor();
    if (!m_committed) removeFolders(m_openMade);
}

bool tbStagedFiles::open(std::string& error) {
    if (!::makeFolders(m_folder, m_openMade, error)) return false;
    m_interrupted = tbRecoverAbandonedStaging(m_folder);
    int lock = -1;
    if (!tbMakeStagingFolder(m_folder, m_staging, lock, error)) return false;
    m_lock = tbFileDescriptor(lock);
    struct stat folder;
    if (::fstat(m_lock.get(), &folder) != 0) {
        error = "The staging folder " + m_staging + " could not be read: " + systemReason(errno);
        return false;
    }
    m_device = folder.st_dev;
    return true;
}

const tbStagedFiles::Staged* tbStagedFiles::find(const std::string& name) const {
    const auto at = std::find_if(m_files.begin(), m_files.end(), [&](const Staged& file) { return file.name == name; });
    return at == m_files.end() ? nullptr : &*at;
}

bool tbStagedFiles::isStaged(const std::string& target) const { return find(target) != nullptr; }

// The file a link at `name` leads to, by the file writer's rule: another
// user's link in a folder anyone may write (sticky, like /tmp) is not
// followed; the kernel follows any other and opens what it leads to, which
// must be a file the user may write; where that file lies is what the
// kernel says of what it opened.
bool tbStagedFiles::resolve(const std::string& name, std::string& target, std::string& error) const {
    struct stat there;
    error = inTheWay(name, there);
    if (!error.empty()) return false;
    target = name;
    if (!S_ISLNK(there.st_mode)) return true;
    struct stat folder;
    if (::stat(parentOf(name).c_str(), &folder) == 0 && !tbMayFollowLink(folder, there)) {
        error = "the link there is another user's, in a folder anyone may write";
        return false;
    }
    const tbFileDescriptor fd(::open(name.c_str(), O_PATH | O_CLOEXEC));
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
    target = tbPathOfOpened(fd.get());
    struct stat named;
    if (target.empty() || ::lstat(target.c_str(), &named) != 0 || named.st_dev != file.st_dev || named.st_ino != file.st_ino) {
        error = "the file the link there leads to cannot be found by its name";
        return false;
    }
    return true;
}

bool tbStagedFiles::stage(const std::string& target, const Write& write, std::string* error) {
    std::string reason;
    Staged file{target, {}, m_next};
    if (!resolve(target, file.target, reason)) {
        if (error) *error = reason;
        return false;
    }
    if (const Staged* earlier = find(target)) return write(tbStagedNew(m_staging, earlier->number), error);
    if (!write(tbStagedNew(m_staging, file.number), error)) return false;
    ++m_next;
    m_files.push_back(std::move(file));
    return true;
}

void tbStagedFiles::addFolder(const std::string& folder) { m_folders.push_back(folder); }

bool tbStagedFiles::makeFolders(std::string& error) {
    for (const std::string& folder : m_record.folders) {
        tbStagingStep();
        struct stat there;
        if (::mkdir(folder.c_str(), 0777) == 0 || (errno == EEXIST && ::stat(folder.c_str(), &there) == 0 &&
                                                   S_ISDIR(there.st_mode)))
            continue;
        error = "The folder " + folder + " could not be made: " +
                (errno == EEXIST ? std::string("a file of that name is in the way") : systemReason(errno));
        return false;
    }
    return true;
}

bool tbStagedFiles::place(const Staged& file, std::string& error) {
    const auto failed = [&](const std::string& why) {
        error = "The file " + file.name + " could not be put in place: " + why;
        return false;
    };
    struct stat earlier;
    const std::string obstacle = inTheWay(file.target, earlier);
    if (!obstacle.empty()) return failed(obstacle);
    if (earlier.st_mode != 0) {
        tbStagingStep();
        if (::rename(file.target.c_str(), tbStagedAside(m_staging, file.number).c_str()) != 0)
            return failed(systemReason(errno));
    }
    tbStagingStep();
    if (::rename(tbStagedNew(m_staging, file.number).c_str(), file.target.c_str()) != 0)
        return failed(systemReason(errno));
    return true;
}

void tbStagedFiles::undo(std::string& error) {
    const std::vector<std::string> lost = tbUndoCommit(m_staging, m_record);
    if (lost.empty()) return;
    m_keepStaging = true;
    error += "\nThese earlier files could not be put back; they are kept in " + m_staging + ":";
    for (const std::string& file : lost) error += "\n" + file;
}

bool tbStagedFiles::commit(std::string& error) {
    m_record = {tbStagingRecord::State::committing, {}, {}};
    std::vector<std::string> folders = m_folders;
    for (const Staged& file : m_files) folders.push_back(parentOf(file.target));
    for (const std::string& folder : folders) noteMissingFolders(folder, m_record.folders);
    for (const Staged& file : m_files) {
        const std::string staged = tbStagedNew(m_staging, file.number);
        struct stat fresh, earlier;
        if (::lstat(staged.c_str(), &fresh) != 0) {
            error = "The file " + file.name + " could not be put in place: " + systemReason(errno);
            return false;
        }
        // The new file keeps the permissions the user gave the earlier one.
        if (::lstat(file.target.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode))
            ::chmod(staged.c_str(), earlier.st_mode & 07777);
        m_record.files.push_back({file.number, uint64_t(fresh.st_dev), uint64_t(fresh.st_ino), file.target});
    }
    // Nothing moves before the record of what will is on the disk.
    if (!tbWriteStagingRecord(m_staging, m_record, error)) return false;
    if (!makeFolders(error)) {
        undo(error);
        return false;
    }
    for (const Staged& file : m_files) {
        if (place(file, error)) continue;
        undo(error);
        return false;
    }
    // Done only once every rename is on the disk.
    std::set<std::string> changed = {m_staging};
    for (const Staged& file : m_files) changed.insert(parentOf(file.target));
    for (const std::string& folder : m_record.folders) changed.insert(parentOf(folder));
    for (const std::string& folder : m_openMade) changed.insert(parentOf(folder));
    for (const std::string& folder : changed) tbSyncFolder(folder);
    if (!tbMarkStagingDone(m_staging)) {
        error = "The record " + m_staging + "/" + kStagingRecordName + " could not be marked done: " +
                systemReason(errno);
        undo(error);
        return false;
    }
    m_committed = true;
    return true;
}

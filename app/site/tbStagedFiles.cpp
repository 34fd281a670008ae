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
#include <string_view>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

std::string parentOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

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
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
        std::error_code ignored;
        fs::remove(*folder, ignored);
    }
    made.clear();
}

// The renames in a folder last only once the folder itself is on disk.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string systemReason(int code) { return std::strerror(code); }

// A staging folder is ".tolvane-export-" and six letters of mkdtemp's.
constexpr std::string_view kStagingPrefix = ".tolvane-export-";
constexpr size_t kStagingNameSize = kStagingPrefix.size() + 6;

// Each set holds a lock on its staging folder while it lives (the kernel
// drops it with the process): a staging folder whose lock can be taken was
// left by an export that was killed, and goes with everything in it.
void removeAbandonedStaging(const std::string& parent) {
    std::vector<fs::path> abandoned;
    std::error_code error;
    for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() == kStagingNameSize && name.compare(0, kStagingPrefix.size(), kStagingPrefix) == 0)
            abandoned.push_back(it->path());
    }
    for (const fs::path& folder : abandoned) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        std::error_code ignored;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) fs::remove_all(folder, ignored);
        ::close(fd);
    }
}

// Why no file can take `target`'s name; empty when one can: nothing is
// there (`there.st_mode` 0), or a file or a link that may be moved aside.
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
    if (!m_staging.empty() && !m_keepStaging) {
        std::error_code ignored;
        fs::remove_all(m_staging, ignored);
    }
    if (m_lock >= 0) ::close(m_lock);
    if (!m_committed) removeFolders(m_openMade);
}

bool tbStagedFiles::open(std::string& error) {
    if (!makeFolders(m_folder, m_openMade, error)) return false;
    const std::string parent = parentOf(m_folder);
    removeAbandonedStaging(parent);
    std::string name = fs::path(parent).append(std::string(kStagingPrefix) + "XXXXXX").string();
    if (!::mkdtemp(name.data())) {
        error = "The folder " + name + " could not be made: " + systemReason(errno);
        return false;
    }
    m_lock = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock >= 0) ::flock(m_lock, LOCK_EX | LOCK_NB);
    m_staging = name;
    return true;
}

const tbStagedFiles::Staged* tbStagedFiles::find(const std::string& target) const {
    const auto at =
        std::find_if(m_files.begin(), m_files.end(), [&](const Staged& file) { return file.target == target; });
    return at == m_files.end() ? nullptr : &*at;
}

bool tbStagedFiles::isStaged(const std::string& target) const { return find(target) != nullptr; }

bool tbStagedFiles::stage(const std::string& target, const Write& write, std::string* error) {
    struct stat there;
    const std::string obstacle = inTheWay(target, there);
    if (!obstacle.empty()) {
        if (error) *error = obstacle;
        return false;
    }
    if (const Staged* earlier = find(target)) return write(earlier->path, error);
    const std::string number = std::to_string(m_next++);
    Staged file{target, m_staging + "/n" + number, m_staging + "/o" + number};
    if (!write(file.path, error)) return false;
    m_files.push_back(std::move(file));
    return true;
}

void tbStagedFiles::addFolder(const std::string& folder) { m_folders.push_back(folder); }

bool tbStagedFiles::place(Staged& file, std::string& error) {
    const auto failed = [&](const std::string& why) {
        error = "The file " + file.target + " could not be put in place: " + why;
        return false;
    };
    struct stat earlier;
    const std::string obstacle = inTheWay(file.target, earlier);
    if (!obstacle.empty()) return failed(obstacle);
    if (earlier.st_mode != 0) {
        if (S_ISREG(earlier.st_mode)) ::chmod(file.path.c_str(), earlier.st_mode & 07777);
        if (::rename(file.target.c_str(), file.aside.c_str()) != 0) return failed(systemReason(errno));
        file.movedAside = true;
    }
    if (::rename(file.path.c_str(), file.target.c_str()) != 0) return failed(systemReason(errno));
    file.placed = true;
    return true;
}

void tbStagedFiles::rollBack(std::string& error) {
    std::vector<const Staged*> lost;
    for (auto file = m_files.rbegin(); file != m_files.rend(); ++file) {
        if (file->placed && !file->movedAside) ::unlink(file->target.c_str());
        if (file->movedAside && ::rename(file->aside.c_str(), file->target.c_str()) != 0) lost.push_back(&*file);
        file->placed = file->movedAside = false;
    }
    removeFolders(m_commitMade);
    if (lost.empty()) return;
    // Kept under a name the clean-up of abandoned staging folders passes by.
    m_keepStaging = true;
    std::string kept = m_staging + "-kept";
    if (::rename(m_staging.c_str(), kept.c_str()) != 0) kept = m_staging;
    error += "\nThese earlier files could not be put back; they are kept in " + kept + ":";
    for (const Staged* file : lost)
        error += "\n" + fs::path(file->aside).filename().string() + " (" + file->target + ")";
}

bool tbStagedFiles::commit(std::string& error) {
    std::vector<std::string> folders = m_folders;
    for (const Staged& file : m_files) folders.push_back(parentOf(file.target));
    for (const std::string& folder : folders) {
        if (makeFolders(folder, m_commitMade, error)) continue;
        removeFolders(m_commitMade);
        return false;
    }
    for (Staged& file : m_files) {
        if (place(file, error)) continue;
        rollBack(error);
        return false;
    }
    std::set<std::string> changed;
    for (const Staged& file : m_files) changed.insert(parentOf(file.target));
    for (const std::string& folder : m_commitMade) changed.insert(parentOf(folder));
    for (const std::string& folder : m_openMade) changed.insert(parentOf(folder));
    for (const std::string& folder : changed) syncFolder(folder);
    m_committed = true;
    return true;
}

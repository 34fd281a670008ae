#include "app/site/tbStagingFolder.h"

#include <dirent.h>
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

#include "app/shell/tbFileDescriptor.h"

namespace {

namespace fs = std::filesystem;

std::function<void()>& stepWatch() {
    static std::function<void()> watch;
    return watch;
}

constexpr size_t kStagingLetters = 6;

std::string parentOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Whether `name` has the shape mkdtemp gives a staging folder.
bool isStagingName(std::string_view name) {
    const std::string_view prefix = kStagingPrefix;
    if (name.size() != prefix.size() + kStagingLetters || name.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The record of the staging folder open as `folder`, when it is one of the
// user's own: a file of the user's, whole.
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

// Whether the folder open as `fd` and named `path` is an abandoned staging
// folder of the user's: its own user and mode 0700, still the folder at that
// name, and its lock free (taken now, held by `fd`).
bool isAbandoned(int fd, const std::string& path) {
    struct stat opened, named;
    if (::fstat(fd, &opened) != 0 || !S_ISDIR(opened.st_mode) || opened.st_uid != ::geteuid() ||
        (opened.st_mode & 07777) != 0700)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Whether the staging folder open as `folder` was cut short while it was
// made: it holds nothing, or nothing but the start of its first record, not
// yet under the record's name. Only what the export wrote is there.
bool isHalfMade(int folder) {
    const std::string first = tbStagingRecordText(tbStagingRecord{});
    const std::string fresh = std::string(kStagingRecordName) + ".new";
    DIR* listing = ::fdopendir(::dup(folder));
    if (!listing) return false;
    bool onlyOurs = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (name != fresh) {
            onlyOurs = false;
            break;
        }
        const tbFileDescriptor fd(::openat(folder, fresh.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        char bytes[64];
        const ssize_t n = fd ? ::read(fd.get(), bytes, sizeof bytes) : -1;
        onlyOurs = n >= 0 && size_t(n) <= first.size() && first.compare(0, size_t(n), bytes, size_t(n)) == 0;
    }
    ::closedir(listing);
    return onlyOurs;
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

void tbSyncFolder(const std::string& folder) {
    const tbFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return;
    tbStagingStep();
    ::fsync(fd.get());
}

std::string tbStagedNew(const std::string& staging, int number) {
    return staging + "/n" + std::to_string(number);
}

std::string tbStagedAside(const std::string& staging, int number) {
    return staging + "/o" + std::to_string(number);
}

bool tbMakeStagingFolder(const std::string& folder, std::string& staging, int& lock, std::string& error) {
    std::string name = fs::path(folder).append(std::string(kStagingPrefix) + "XXXXXX").string();
    const auto failed = [&](const std::string& why) {
        error = "The staging folder " + name + " could not be made: " + why;
        return false;
    };
    if (!::mkdtemp(name.data())) return failed(std::strerror(errno));
    // Until it has its record no sweep takes it, so the lock taken now is
    // the first; the folder locked must still be the one made.
    tbFileDescriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened, named;
    std::string why;
    if (!fd) why = std::strerror(errno);
    else if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) why = std::strerror(errno);
    else if (::fstat(fd.get(), &opened) != 0 || ::lstat(name.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
             opened.st_ino != named.st_ino)
        why = "another folder took its place";
    if (!why.empty()) {
        if (fd) tbRemoveStaging(name);
        return failed(why);
    }
    if (!tbWriteStagingRecord(name, tbStagingRecord{}, error)) {
        tbRemoveStaging(name);
        return false;
    }
    staging = name;
    lock = fd.release();
    return true;
}

bool tbWriteStagingRecord(const std::string& staging, const tbStagingRecord& record, std::string& error) {
    const std::string path = staging + "/" + kStagingRecordName;
    const std::string fresh = path + ".new";
    const std::string text = tbStagingRecordText(record);
    const auto failed = [&](int code) {
        error = "The record " + path + " could not be written: " + std::strerror(code);
        ::unlink(fresh.c_str());
        return false;
    };
    tbFileDescriptor fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return failed(errno);
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0) return failed(errno);
        done += size_t(n);
    }
    tbStagingStep();
    if (::fsync(fd.get()) != 0) return failed(errno);
    tbStagingStep();
    if (::rename(fresh.c_str(), path.c_str()) != 0) return failed(errno);
    tbSyncFolder(staging);
    return true;
}

bool tbMarkStagingDone(const std::string& staging) {
    tbFileDescriptor fd(::open((staging + "/" + kStagingRecordName).c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const char done = static_cast<char>(tbStagingRecord::State::done);
    if (!fd || ::pwrite(fd.get(), &done, 1, off_t(tbStagingStateOffset())) != 1) return false;
    tbStagingStep();
    return ::fsync(fd.get()) == 0;
}

std::vector<std::string> tbUndoCommit(const std::string& staging, const tbStagingRecord& record) {
    std::vector<std::string> lost;
    std::set<std::string> changed = {staging};
    for (auto file = record.files.rbegin(); file != record.files.rend(); ++file) {
        const std::string aside = tbStagedAside(staging, file->number);
        struct stat there;
        if (::lstat(aside.c_str(), &there) == 0) {
            // Over the new file, when it took the name: one step either way.
            tbStagingStep();
            if (::rename(aside.c_str(), file->target.c_str()) != 0)
                lost.push_back(fs::path(aside).filename().string() + " (" + file->target + ")");
            changed.insert(parentOf(file->target));
            continue;
        }
        // No earlier file: the new one is taken out only when it took the
        // name, and only the very file that was staged.
        if (::lstat(tbStagedNew(staging, file->number).c_str(), &there) == 0) continue;
        if (::lstat(file->target.c_str(), &there) != 0 || uint64_t(there.st_dev) != file->device ||
            uint64_t(there.st_ino) != file->inode)
            continue;
        tbStagingStep();
        ::unlink(file->target.c_str());
        changed.insert(parentOf(file->target));
    }
    for (auto folder = record.folders.rbegin(); folder != record.folders.rend(); ++folder) {
        if (::rmdir(folder->c_str()) == 0) changed.insert(parentOf(*folder));
    }
    for (const std::string& folder : changed) tbSyncFolder(folder);
    return lost;
}

void tbRemoveStaging(const std::string& staging) {
    std::error_code ignored;
    for (fs::directory_iterator it(staging, ignored), end; !ignored && it != end; it.increment(ignored)) {
        if (it->path().filename() != kStagingRecordName) fs::remove_all(it->path(), ignored);
    }
    ::unlink((staging + "/" + kStagingRecordName).c_str());
    ::rmdir(staging.c_str());
}

std::vector<std::string> tbRecoverAbandonedStaging(const std::string& folder) {
    std::vector<std::string> candidates, kept;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isStagingName(name)) candidates.push_back(it->path().string());
    }
    for (const std::string& staging : candidates) {
        tbFileDescriptor fd(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        tbStagingRecord record;
        if (!fd || !isAbandoned(fd.get(), staging)) continue;
        if (!readRecord(fd.get(), record)) {
            if (isHalfMade(fd.get())) tbRemoveStaging(staging);
            continue;
        }
        if (record.state == tbStagingRecord::State::committing) {
            const std::vector<std::string> lost = tbUndoCommit(staging, record);
            if (!lost.empty()) {
                kept.push_back(keptLine(staging, lost));
                continue;
            }
        }
        tbRemoveStaging(staging);
    }
    return kept;
}

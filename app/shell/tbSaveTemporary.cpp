#include "app/shell/tbSaveTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "app/shell/tbSaveCalls.h"

namespace {

constexpr size_t kPrefixLength = sizeof(kSaveTemporaryPrefix) - 1;
constexpr size_t kLetterCount = 6;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string newName() {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof(kLetters) - 2);
    std::string name = kSaveTemporaryPrefix;
    for (size_t i = 0; i < kLetterCount; ++i) name += kLetters[pick(random)];
    return name;
}

bool isTemporaryName(const char* name) {
    if (std::strncmp(name, kSaveTemporaryPrefix, kPrefixLength) != 0) return false;
    const char* letters = name + kPrefixLength;
    return std::strlen(letters) == kLetterCount && std::strspn(letters, kLetters) == kLetterCount;
}

// As its maker left it: what a user made or changed is the user's.
bool isAsMade(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 && st.st_nlink == 1;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` in `folder` is still the file open as `fd`.
bool stillNamed(int folder, const std::string& name, int fd) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(open, named);
}

}  // namespace

tbSaveTemporary::tbSaveTemporary(const std::string& target, int folder) : m_folder(folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = newName();
        int fd = -1;
        m_error = tbCurrentSaveCalls().create(target, folder, name.c_str(),
                                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600, &fd);
        if (m_error == EEXIST) continue;
        if (m_error != 0) return;
        // A cleanup may have taken the new file's lock before this could and
        // removed it: then this holds a file with no name, and starts again.
        if (::flock(fd, LOCK_EX) != 0) {
            m_error = errno;
            ::close(fd);
            ::unlinkat(folder, name.c_str(), 0);
            return;
        }
        if (!stillNamed(folder, name, fd)) {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        m_name = std::move(name);
        return;
    }
    if (m_error == 0) m_error = EEXIST;
}

tbSaveTemporary::~tbSaveTemporary() {
    if (m_fd < 0) return;
    // Removed while still locked, so no cleanup can mistake it for another's.
    if (!m_name.empty()) ::unlinkat(m_folder, m_name.c_str(), 0);
    ::close(m_fd);
}

void tbRemoveAbandonedSaveTemporaries(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const char* name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        struct stat st;
        // Looked at before it is opened: a pipe or device is never opened.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !isAsMade(st)) continue;
        const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::fstat(fd, &st) == 0 && isAsMade(st) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            stillNamed(folder, name, fd))
            ::unlinkat(folder, name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}

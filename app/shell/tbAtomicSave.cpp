#include "app/shell/tbAtomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <vector>

#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTemporary.h"
#include "engine/core/simApplicationLog.h"

namespace {

constexpr const char* kCreateFailed = "a new file could not be made beside it";
constexpr const char* kWriteFailed = "it could not be written";
constexpr const char* kReplaceFailed = "the new file could not take the old one's place";
constexpr const char* kFolderMissing = "its folder is missing and cannot be made";

tbSaveFailureWatch*& innermostWatch() {
    static tbSaveFailureWatch* watch = nullptr;
    return watch;
}

// `what` failed for the reason `code` (none when `what` says why); `after`
// follows the reason.
bool fail(tbSaveStep step, int code, const std::string& what, std::string* error, const std::string& after = "") {
    tbSaveFailureWatch::notice({step, code});
    if (error) *error = (code ? what + ": " + std::strerror(code) : what) + after;
    return false;
}

// Whether `folder`, which is not there, would lie on a read-only file
// system: the nearest folder above it that is there tells.
bool onReadOnlyFileSystem(std::filesystem::path folder) {
    std::error_code code;
    while (!std::filesystem::exists(folder, code) && folder.has_relative_path()) folder = folder.parent_path();
    struct statvfs system;
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY);
}

// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int* receive() { return &m_fd; }

private:
    int m_fd;
};

// Writes all of `bytes` through `calls`: 0 or the errno code.
int writeAll(tbSaveCalls& calls, const std::string& target, int fd, const char* bytes, size_t size) {
    while (size > 0) {
        size_t written = 0;
        if (const int code = calls.write(target, fd, bytes, size, &written)) return code;
        if (written == 0) return EIO;
        bytes += written;
        size -= written;
    }
    return 0;
}

// Copies what `in` holds from its start to `out`'s current place: 0, the
// errno code of a failed write, or -1 (with errno) when `in` cannot be read.
int copyBytes(tbSaveCalls& calls, const std::string& target, int in, int out) {
    std::vector<char> buffer(1 << 16);
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(in, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) return 0;
        if (const int code = writeAll(calls, target, out, buffer.data(), size_t(n))) return code;
        offset += n;
    }
}

// The new bytes: written to the open file, giving 0 or the errno code of a
// failed write; a failure of their own source goes to `sourceError` instead.
using Fill = std::function<int(int fd, std::string& sourceError)>;

// The file the bytes go to: `path`, or the file a link there names, followed
// to the end (a dangling link names the file to make).
int resolveLinks(std::string path, std::filesystem::path* resolved) {
    namespace fs = std::filesystem;
    for (int links = 0; links < 40; ++links) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *resolved = fs::path(path);
            return 0;
        }
        std::vector<char> text(size_t(st.st_size) + 256);
        const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
        if (n < 0) return errno;
        const fs::path link(std::string(text.data(), size_t(n)));
        path = (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
    }
    return ELOOP;
}

// The permission bits of a new file, as open(2) gives them.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return 0666 & ~mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

// The old file's owner, group and permission bits for the new one. Only
// root may give a file away; a user may still set a group of their own.
void takeOwnershipAndMode(int fd, const struct stat* old) {
    if (!old) {
        ::fchmod(fd, newFileMode());
        return;
    }
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) (void)::fchown(fd, uid_t(-1), old->st_gid);
    ::fchmod(fd, old->st_mode & 07777);
}

// The rename is an entry in the folder: flushed, a power cut keeps it. The
// new bytes are whole and named even when this fails, so it is only logged.
void syncFolder(const std::filesystem::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        simLog("WARNING: the folder " + folder.string() + " could not be flushed to disk: " + std::strerror(errno) +
               "\n");
}

bool replaceByRename(const std::string& target, int folder, const std::string& name, const struct stat* old,
                     const Fill& fill, std::string* error) {
    tbSaveTemporary temporary(target, folder);
    if (!temporary.isOpen()) return fail(tbSaveStep::create, temporary.error(), kCreateFailed, error);
    std::string sourceError;
    int code = fill(temporary.fd(), sourceError);
    if (!sourceError.empty()) return fail(tbSaveStep::write, 0, sourceError, error);
    if (code == 0) code = tbCurrentSaveCalls().sync(target, temporary.fd());
    if (code != 0) return fail(tbSaveStep::write, code, kWriteFailed, error);
    // Readable by its owner only until now, when it is whole.
    takeOwnershipAndMode(temporary.fd(), old);
    code = tbCurrentSaveCalls().replace(target, folder, temporary.name().c_str(), name.c_str());
    if (code != 0) return fail(tbSaveStep::replace, code, kReplaceFailed, error);
    temporary.keep();
    return true;
}

// Puts the old bytes back after a failed rewrite: 0 or the errno code. They
// go where they were, on blocks the file still holds, so a full disk does
// not stop them; they go by the system's own calls, whatever a test made
// fail the rewrite.
int restore(const std::string& target, int backup, int out, off_t oldSize) {
    static tbSaveCalls system;
    if (::lseek(out, 0, SEEK_SET) != 0) return errno;
    const int code = copyBytes(system, target, backup, out);
    if (code != 0) return code < 0 ? errno : code;
    if (::ftruncate(out, oldSize) != 0) return errno;
    return system.sync(target, out);
}

bool rewriteInPlace(const std::string& target, int folder, const std::string& name, const struct stat& old,
                    const Fill& fill, std::string* error) {
    tbSaveTemporary backup(target, folder, kSaveBackupPrefix);
    if (!backup.isOpen()) return fail(tbSaveStep::create, backup.error(), kCreateFailed, error);
    {
        Descriptor in(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (in.get() < 0) return fail(tbSaveStep::create, errno, kCreateFailed, error);
        int code = copyBytes(tbCurrentSaveCalls(), target, in.get(), backup.fd());
        if (code < 0) return fail(tbSaveStep::create, errno, "the file that was there could not be read", error);
        if (code == 0) code = tbCurrentSaveCalls().sync(target, backup.fd());
        if (code != 0) return fail(tbSaveStep::write, code, kWriteFailed, error);
    }
    Descriptor out;
    if (const int code = tbCurrentSaveCalls().openInPlace(target, folder, name.c_str(), out.receive()))
        return fail(tbSaveStep::replace, code, kReplaceFailed, error);
    std::string sourceError;
    int code = fill(out.get(), sourceError);
    if (code == 0 && sourceError.empty()) {
        const off_t size = ::lseek(out.get(), 0, SEEK_CUR);
        code = size < 0 || ::ftruncate(out.get(), size) != 0 ? errno : tbCurrentSaveCalls().sync(target, out.get());
    }
    if (code == 0 && sourceError.empty()) return true;
    const std::string what = sourceError.empty() ? std::string(kWriteFailed) : sourceError;
    if (const int restoreCode = restore(target, backup.fd(), out.get(), old.st_size)) {
        const std::string kept = backup.name();
        backup.keep();
        return fail(tbSaveStep::write, code, what, error,
                    "; its old bytes could not be put back (" + std::string(std::strerror(restoreCode)) +
                        ") and are kept in " + kept);
    }
    return fail(tbSaveStep::write, code, what, error);
}

bool saveThrough(const std::string& path, const Fill& fill, std::string* error) {
    namespace fs = std::filesystem;
    fs::path resolved;
    if (const int code = resolveLinks(path, &resolved)) return fail(tbSaveStep::create, code, kCreateFailed, error);
    const std::string name = resolved.filename().string();
    if (name.empty()) return fail(tbSaveStep::create, EISDIR, kCreateFailed, error);
    const fs::path folderPath = resolved.has_parent_path() ? resolved.parent_path() : fs::path(".");
    Descriptor folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 && errno == ENOENT) {
        // A folder that is not there is never made here (a mistyped path
        // should fail, not grow folders); but when it cannot be made at all,
        // as on a read-only file system, that is the reason worth telling.
        if (onReadOnlyFileSystem(folderPath)) return fail(tbSaveStep::create, EROFS, kFolderMissing, error);
        return fail(tbSaveStep::create, ENOENT, kCreateFailed, error);
    }
    if (folder.get() < 0) return fail(tbSaveStep::create, errno, kCreateFailed, error);
    tbRemoveAbandonedSaveTemporaries(folder.get());

    struct stat old;
    const bool exists = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    const bool written = exists && S_ISREG(old.st_mode) && old.st_nlink > 1
                             ? rewriteInPlace(path, folder.get(), name, old, fill, error)
                             : replaceByRename(path, folder.get(), name, exists ? &old : nullptr, fill, error);
    if (written) syncFolder(folderPath);
    return written;
}

}  // namespace

bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return saveThrough(
        path, [&](int fd, std::string&) { return writeAll(tbCurrentSaveCalls(), path, fd, bytes.data(), bytes.size()); },
        error);
}

bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(tbSaveStep::create, errno, "its source " + source + " could not be opened", error);
    return saveThrough(
        target,
        [&](int fd, std::string& sourceError) {
            const int code = copyBytes(tbCurrentSaveCalls(), target, in.get(), fd);
            if (code < 0) {
                sourceError = "its source " + source + " could not be read: " + std::strerror(errno);
                return 0;
            }
            return code;
        },
        error);
}

tbSaveFailureWatch::tbSaveFailureWatch() : m_previous(innermostWatch()) { innermostWatch() = this; }

tbSaveFailureWatch::~tbSaveFailureWatch() { innermostWatch() = m_previous; }

void tbSaveFailureWatch::notice(const tbSaveFailure& failure) {
    for (tbSaveFailureWatch* watch = innermostWatch(); watch; watch = watch->m_previous)
        if (!watch->m_first) watch->m_first = failure;
}

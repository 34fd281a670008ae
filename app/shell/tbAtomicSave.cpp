#include "app/shell/tbAtomicSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

#include "app/shell/tbFileAttributes.h"
#include "app/shell/tbFileDescriptor.h"
#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTarget.h"
#include "app/shell/tbSaveTemporary.h"
#include "engine/core/simApplicationLog.h"

namespace {

constexpr const char* kCreateFailed = "a new file could not be made beside it";
constexpr const char* kWriteFailed = "it could not be written";
constexpr const char* kReplaceFailed = "the new file could not take the old one's place";
constexpr const char* kKeepFailed = "its old bytes could not be kept aside";

tbSaveFailureWatch*& innermostWatch() {
    static tbSaveFailureWatch* watch = nullptr;
    return watch;
}

// The save failed at `step` for the reason `code`, which `text` tells.
bool told(tbSaveStep step, int code, const std::string& text, std::string* error) {
    tbSaveFailureWatch::notice({step, code});
    if (error) *error = text;
    return false;
}

// `what` failed for the reason `code` (none when `what` says why); `after`
// follows the reason.
bool fail(tbSaveStep step, int code, const std::string& what, std::string* error, const std::string& after = "") {
    return told(step, code, (code ? what + ": " + std::strerror(code) : what) + after, error);
}

// Whether `folder`, which is not there, would lie on a read-only file
// system: the nearest folder above it that is there tells.
bool onReadOnlyFileSystem(std::filesystem::path folder) {
    std::error_code code;
    while (!std::filesystem::exists(folder, code) && folder.has_relative_path()) folder = folder.parent_path();
    struct statvfs system;
    return ::statvfs(folder.empty() ? "." : folder.c_str(), &system) == 0 && (system.f_flag & ST_RDONLY);
}

// The box's words for a target the save may not write.
bool refuse(const std::string& path, const tbSaveTarget& target, std::string* error) {
    namespace fs = std::filesystem;
    switch (target.refusal) {
        case tbSaveRefusal::folder: {
            // A folder that is not there is never made here (a mistyped path
            // should fail, not grow folders); but when it cannot be made at
            // all, as on a read-only file system, that is the reason to tell.
            const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
            if (target.code != ENOENT) return fail(tbSaveStep::create, target.code, kCreateFailed, error);
            if (onReadOnlyFileSystem(folder))
                return fail(tbSaveStep::folder, EROFS, "its folder is missing and cannot be made", error);
            return told(tbSaveStep::folder, ENOENT, "its folder " + folder.string() + " is missing", error);
        }
        case tbSaveRefusal::foreignLink:
            return fail(tbSaveStep::open, 0,
                        "it is a link that another user made in a folder shared by all, and is not followed", error);
        case tbSaveRefusal::notAFile:
            return fail(tbSaveStep::open, 0, "what is there is a folder, a pipe or a device, not a file", error);
        case tbSaveRefusal::notWritable:
            if (target.code == EACCES || target.code == EPERM)
                return fail(tbSaveStep::open, target.code, "it is read-only", error);
            return fail(tbSaveStep::open, target.code, "it could not be opened for writing", error);
        case tbSaveRefusal::unreachable:
        case tbSaveRefusal::none: break;
    }
    // Not the file's own refusal: what leads to it is at fault.
    return fail(tbSaveStep::create, target.code, "it could not be opened", error);
}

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

// The permission bits of a new file, as open(2) gives them.
mode_t newFileMode() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) return 0666 & ~mode_t(std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

// The rename is an entry in the folder: flushed, a power cut keeps it. The
// new bytes are whole and named even when this fails, so it is only logged.
void syncFolder(int folder, const std::string& target) {
    tbFileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen() || ::fsync(fd.get()) != 0)
        simLog("WARNING: the folder of " + target + " could not be flushed to disk: " + std::strerror(errno) + "\n");
}

// How a replace by rename ended: done, failed (told), or handed over to a
// rewrite in place because the new file cannot be what the old one was.
enum class Replaced { done, failed, inPlace };

Replaced replaceByRename(const std::string& path, const tbSaveTarget& target, const Fill& fill, std::string* error) {
    const int folder = target.folder.get();
    const bool exists = target.file.isOpen();
    tbSaveTemporary temporary(path, folder);
    if (!temporary.isOpen()) {
        // A folder the user may not write, holding a file the user may.
        if (exists && (temporary.error() == EACCES || temporary.error() == EPERM)) return Replaced::inPlace;
        fail(tbSaveStep::create, temporary.error(), kCreateFailed, error);
        return Replaced::failed;
    }
    if (exists && !tbGiveOwnerAndGroup(target.old, temporary.fd())) return Replaced::inPlace;
    std::string sourceError;
    int code = fill(temporary.fd(), sourceError);
    if (!sourceError.empty()) {
        fail(tbSaveStep::write, 0, sourceError, error);
        return Replaced::failed;
    }
    if (code == 0) code = tbCurrentSaveCalls().sync(path, temporary.fd());
    if (code != 0) {
        fail(tbSaveStep::write, code, kWriteFailed, error);
        return Replaced::failed;
    }
    // Readable by its owner only until now, when it is whole.
    if (!exists) ::fchmod(temporary.fd(), newFileMode());
    else if (!tbGivePermissionsAndAttributes(target.file.get(), target.old, temporary.fd())) return Replaced::inPlace;
    code = tbCurrentSaveCalls().replace(path, folder, temporary.name().c_str(), target.name.c_str());
    if (code != 0) {
        fail(tbSaveStep::replace, code, kReplaceFailed, error);
        return Replaced::failed;
    }
    temporary.keep();
    return Replaced::done;
}

// The name of the copy of a file's old bytes kept beside it while it is
// rewritten in place: one per file, whatever its names.
std::string backupName(const struct stat& old) { return kSaveBackupPrefix + std::to_string(old.st_ino); }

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

// The old bytes, kept aside while the file is rewritten: beside it under
// backupName() when its folder takes a file, so a killed rewrite leaves
// them to be found; else only in memory, to be put back on a failure.
class KeptBytes {
public:
    // 0, or the errno code of the failure and in `step` where it failed
    // (open: the old bytes could not be read).
    int keep(const std::string& path, const tbSaveTarget& target, tbSaveStep* step) {
        const auto failed = [step](tbSaveStep at, int code) {
            *step = at;
            return code;
        };
        // Read through what was opened: the very file, by the kernel's leave.
        const tbFileDescriptor in(
            ::open(("/proc/self/fd/" + std::to_string(target.file.get())).c_str(), O_RDONLY | O_CLOEXEC));
        if (!in.isOpen()) return failed(tbSaveStep::open, errno);
        tbSaveCalls& calls = tbCurrentSaveCalls();
        if (target.folder.isOpen()) {
            m_temporary.emplace(path, target.folder.get());
            if (m_temporary->isOpen()) {
                int code = copyBytes(calls, path, in.get(), m_temporary->fd());
                if (code < 0) return failed(tbSaveStep::open, errno);
                if (code == 0) code = calls.sync(path, m_temporary->fd());
                if (code == 0)
                    code = calls.replace(path, target.folder.get(), m_temporary->name().c_str(),
                                         backupName(target.old).c_str());
                if (code != 0) return failed(tbSaveStep::write, code);
                m_temporary->keep();
                m_folder = target.folder.get();
                m_name = backupName(target.old);
                syncFolder(m_folder, path);
                return 0;
            }
            if (m_temporary->error() != EACCES && m_temporary->error() != EPERM)
                return failed(tbSaveStep::create, m_temporary->error());
        }
        m_memory = tbFileDescriptor(::memfd_create("tolvane-old-bytes", MFD_CLOEXEC));
        if (!m_memory.isOpen()) return failed(tbSaveStep::create, errno);
        const int code = copyBytes(calls, path, in.get(), m_memory.get());
        return code < 0 ? failed(tbSaveStep::open, errno) : failed(tbSaveStep::write, code);
    }

    int fd() const { return m_temporary && m_temporary->fd() >= 0 ? m_temporary->fd() : m_memory.get(); }
    // Where the bytes are kept on the disk ("" when only in memory).
    std::string place(const tbSaveTarget& target) const {
        if (m_name.empty()) return "";
        return (std::filesystem::path(target.path).parent_path() / m_name).string();
    }
    // The bytes are no longer needed (the file is whole again).
    void drop(const std::string& path) {
        if (m_name.empty()) return;
        if (tbCurrentSaveCalls().remove(path, m_folder, m_name.c_str()) == 0) syncFolder(m_folder, path);
    }

private:
    std::optional<tbSaveTemporary> m_temporary;
    tbFileDescriptor m_memory;
    int m_folder = -1;
    std::string m_name;
};

bool rewriteInPlace(const std::string& path, const tbSaveTarget& target, const Fill& fill, std::string* error) {
    struct stat earlier;
    if (target.folder.isOpen() &&
        ::fstatat(target.folder.get(), backupName(target.old).c_str(), &earlier, AT_SYMLINK_NOFOLLOW) == 0) {
        // Only a killed rewrite leaves it (a live one holds the lock this
        // save holds now): the user's good bytes, never written over.
        const std::string kept =
            (std::filesystem::path(target.path).parent_path() / backupName(target.old)).string();
        return fail(tbSaveStep::write, 0,
                    "an earlier save of it was stopped before it ended; the bytes it had before that save are kept "
                    "in " + kept + ": move that file away, then save again",
                    error);
    }
    KeptBytes kept;
    tbSaveStep step;
    if (const int code = kept.keep(path, target, &step))
        return fail(step, code, kKeepFailed, error);
    const int out = target.file.get();
    std::string sourceError;
    int code = ::lseek(out, 0, SEEK_SET) == 0 ? fill(out, sourceError) : errno;
    if (code == 0 && sourceError.empty()) {
        const off_t size = ::lseek(out, 0, SEEK_CUR);
        code = size < 0 || ::ftruncate(out, size) != 0 ? errno : tbCurrentSaveCalls().sync(path, out);
    }
    if (code == 0 && sourceError.empty()) {
        kept.drop(path);
        return true;
    }
    const std::string what = sourceError.empty() ? std::string(kWriteFailed) : sourceError;
    if (const int restoreCode = restore(path, kept.fd(), out, target.old.st_size)) {
        const std::string place = kept.place(target);
        return fail(tbSaveStep::write, code, what, error,
                    "; its old bytes could not be put back (" + std::string(std::strerror(restoreCode)) + ")" +
                        (place.empty() ? std::string() : " and are kept in " + place));
    }
    kept.drop(path);
    return fail(tbSaveStep::write, code, what, error);
}

bool saveThrough(const std::string& path, const Fill& fill, std::string* error) {
    tbSaveTarget target = tbOpenSaveTarget(path);
    if (target.refusal != tbSaveRefusal::none) return refuse(path, target, error);
    if (target.folder.isOpen()) tbRemoveAbandonedSaveTemporaries(target.folder.get());
    // Every save holds the file that is there for as long as it writes, so
    // two editors saving one file take turns.
    if (target.file.isOpen())
        while (::flock(target.file.get(), LOCK_EX) != 0 && errno == EINTR) {
        }

    // A file whose folder is not known, or that other names share, keeps
    // its place.
    const bool inPlace = !target.folder.isOpen() || (target.file.isOpen() && target.old.st_nlink > 1);
    const Replaced replaced = inPlace ? Replaced::inPlace : replaceByRename(path, target, fill, error);
    bool written = replaced == Replaced::done;
    if (replaced == Replaced::inPlace) written = rewriteInPlace(path, target, fill, error);
    if (written && replaced == Replaced::done) syncFolder(target.folder.get(), path);
    // A dangling link's target that this save made, and could not fill.
    if (!written && target.made && target.folder.isOpen()) {
        struct stat now;
        if (::fstatat(target.folder.get(), target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            now.st_ino == target.old.st_ino && now.st_dev == target.old.st_dev)
            ::unlinkat(target.folder.get(), target.name.c_str(), 0);
    }
    return written;
}

}  // namespace

bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return saveThrough(
        path, [&](int fd, std::string&) { return writeAll(tbCurrentSaveCalls(), path, fd, bytes.data(), bytes.size()); },
        error);
}

bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error) {
    tbFileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.isOpen()) return fail(tbSaveStep::create, errno, "its source " + source + " could not be opened", error);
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

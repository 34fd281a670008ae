#include "app/shell/tbAtomicSave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "app/shell/tbFileAttributes.h"
#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbNewBytesNote.h"
#include "app/shell/tbSaveCalls.h"
#include "app/shell/tbSaveTarget.h"
#include "app/shell/tbSaveTemporary.h"
#include "engine/core/simApplicationLog.h"
#include "platform/sys/fileDescriptor.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/pathWalk.h"
#include "platform/sys/renames.h"

namespace {

constexpr const char* kCreateFailed = "a new file could not be made beside it";
constexpr const char* kWriteFailed = "it could not be written";
constexpr const char* kReplaceFailed = "the new file could not take the old one's place";
constexpr const char* kKeepFailed = "its old bytes could not be kept aside";

tbSaveFailureWatch*& innermostWatch() {
    static tbSaveFailureWatch* watch = nullptr;
    return watch;
}

// The save failed at `step` for the reason `code`, which `text` tells,
// before it changed the file that was there.
bool told(tbSaveStep step, int code, const std::string& text, std::string* error) {
    tbSaveFailureWatch::notice({step, code, true});
    if (error) *error = text;
    return false;
}

// `what` failed for the reason `code` (none when `what` says why); `after`
// follows the reason.
bool fail(tbSaveStep step, int code, const std::string& what, std::string* error, const std::string& after = "") {
    return told(step, code, (code ? what + ": " + sys::renameReason(code) : what) + after, error);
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
                        "it is reached through a link that another user made, which is not followed",
                        error);
        case tbSaveRefusal::notAFile:
            return fail(tbSaveStep::open, 0, "what is there is a folder, a pipe or a device, not a file", error);
        case tbSaveRefusal::notWritable:
            if (target.code == EACCES || target.code == EPERM)
                return fail(tbSaveStep::open, target.code, "it is read-only", error);
            return fail(tbSaveStep::open, target.code, "it could not be opened for writing", error);
        case tbSaveRefusal::busy:
            return fail(tbSaveStep::lock, 0, "another program is using it", error);
        case tbSaveRefusal::unreachable:
        case tbSaveRefusal::none: break;
    }
    // Not the file's own refusal: what leads to it is at fault.
    return fail(tbSaveStep::create, target.code, "it could not be opened", error);
}

// The new bytes: written to the open file, giving 0 or the errno code of a
// failed write.
struct Fill {
    std::function<int(int fd)> write;
    // Their note (tbNewBytesNote text), made before a rewrite in place
    // begins; "" when their source cannot be read ahead.
    std::function<std::string()> note;
};

// The rename is an entry in the folder: flushed, a power cut keeps it. The
// new bytes are whole and named even when this fails, so it is only logged.
void syncFolder(int folder, const std::string& target) {
    if (const int code = sys::flushFolder(folder))
        simLog("WARNING: the folder of " + target + " could not be flushed to disk: " + std::strerror(code) + "\n");
}

// How a replace by rename ended: done, failed (told), or handed over to a
// rewrite in place because the new file cannot be what the old one was.
enum class Replaced { done, failed, inPlace };

Replaced replaceByRename(const std::string& path, const tbSaveTarget& target, tbSaveStampsOnDemand& stamps,
                         const Fill& fill, std::string* error) {
    const int folder = target.folder.get();
    const bool exists = target.file.isOpen();
    tbSaveTemporary temporary(path, folder, &stamps.made());
    if (!temporary.isOpen()) {
        // A folder the user may not write, holding a file the user may.
        if (exists && (temporary.error() == EACCES || temporary.error() == EPERM)) return Replaced::inPlace;
        fail(tbSaveStep::create, temporary.error(), kCreateFailed, error);
        return Replaced::failed;
    }
    if (exists && !tbGiveOwnerAndGroup(target.old, temporary.fd())) return Replaced::inPlace;
    int code = fill.write(temporary.fd());
    if (code == 0) code = tbCurrentSaveCalls().sync(path, temporary.fd());
    if (code != 0) {
        fail(tbSaveStep::write, code, kWriteFailed, error);
        return Replaced::failed;
    }
    // Readable by its owner only until now, when it is whole.
    if (!exists) {
        if (!tbGiveNewFilePermissions(folder, temporary.fd())) {
            fail(tbSaveStep::create, errno, kCreateFailed, error);
            return Replaced::failed;
        }
    } else if (!tbGivePermissionsAndAttributes(target.file.get(), target.old, temporary.fd())) {
        return Replaced::inPlace;
    }
    if ((code = temporary.giveName()) != 0) {
        fail(tbSaveStep::create, code, kCreateFailed, error);
        return Replaced::failed;
    }
    // A new file never takes the place of one made there meanwhile.
    code = exists ? tbCurrentSaveCalls().replace(path, folder, temporary.name().c_str(), target.name.c_str())
                  : tbCurrentSaveCalls().placeNew(path, folder, temporary.name().c_str(), target.name.c_str());
    if (code != 0) {
        fail(tbSaveStep::replace, code, kReplaceFailed, error);
        return Replaced::failed;
    }
    temporary.keep();
    return Replaced::done;
}

// Where the open file `fd`, which is no longer at its name in the open
// folder `folder`, is now, as the user can reach it.
std::string whereNow(int folder, int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_nlink == 0)
        return "which now has no other name, so nothing but this save could reach them: save again to put them at "
               "the name";
    // Moved: the kernel follows the name it was opened by.
    if (const std::string path = sys::pathOfOpened(fd); !path.empty()) return "now at " + path;
    // That name is gone, but others (hard links) remain.
    const std::string there = sys::pathOfOpened(folder);
    for (const std::string& name : sys::folderEntries(folder)) {
        struct stat entry {};
        if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && sys::sameFile(entry, status))
            return "also named " + (there == "/" ? "" : there) + "/" + name;
    }
    return "which keeps " + std::to_string(status.st_nlink) +
           (status.st_nlink == 1 ? " other name (a hard link) in another folder" : " other names (hard links) in other folders");
}

bool rewriteInPlace(const std::string& path, const tbSaveTarget& target, tbSaveStampsOnDemand& onDemand,
                    const Fill& fill, std::string* error) {
    const sys::StampBook& stamps = onDemand.made();
    if (!stamps.isOpen())
        return fail(tbSaveStep::keep, 0, std::string(kKeepFailed) + ". " + stamps.whyNotOpen(), error);
    std::optional<tbKeptCopy> kept;
    std::string ownFolder;
    if (const int code = tbKeepOldBytes(path, stamps, target.folder.get(), target.file.get(), target.old, kept,
                                        fill.note(), &ownFolder))
        return fail(tbSaveStep::keep, code,
                    ownFolder.empty() ? std::string(kKeepFailed)
                                      : std::string(kKeepFailed) + " in the editor's own folder " + ownFolder,
                    error);
    const int out = target.file.get();
    int code = ::lseek(out, 0, SEEK_SET) == 0 ? fill.write(out) : errno;
    if (code == 0) {
        const off_t size = ::lseek(out, 0, SEEK_CUR);
        code = size < 0 || ::ftruncate(out, size) != 0 ? errno : tbCurrentSaveCalls().sync(path, out);
    }
    if (code == 0) {
        tbDropKeptCopy(stamps, *kept, path);
        // Whole in the file that was opened; but another program may have
        // put another file at the name meanwhile, which the bytes missed.
        // The file that was there holds them now: not unchanged.
        if (!sys::nameLeadsTo(target.folder.get(), target.name, out)) {
            tbSaveFailureWatch::notice({tbSaveStep::write, 0, false});
            if (error)
                *error = "another program put another file at its name while it was written; the new bytes are in "
                         "the file that was at the name before, " +
                         whereNow(target.folder.get(), out) + ", not in the one there now";
            return false;
        }
        return true;
    }
    const int restoreCode = tbPutKeptBytesBack(path, kept->file.get(), out);
    // Back as the system shows the file (a failing disk may still refuse to
    // flush them): then the copy is no longer needed, and the file is as it was.
    if (restoreCode == 0 || tbHoldsKeptBytes(out, kept->file.get())) {
        tbDropKeptCopy(stamps, *kept, path);
        return fail(tbSaveStep::write, code, kWriteFailed, error);
    }
    tbSaveFailure failure{tbSaveStep::write, code, false};
    tbSaveFailureWatch::notice(failure);
    if (error)
        *error = std::string(kWriteFailed) + ": " + std::strerror(code) + "; its old bytes could not be put back (" +
                 std::strerror(restoreCode) + ") and are kept in " + kept->path +
                 ": opening the file offers to put them back";
    return false;
}

bool saveThrough(const std::string& path, const Fill& fill, std::string* error) {
    tbSaveTarget target = tbOpenSaveTarget(path);
    if (target.refusal != tbSaveRefusal::none) return refuse(path, target, error);
    // Only looked at here: a save that needs no stamp makes no folder.
    tbSaveStampsOnDemand stamps;
    if (stamps.existing().isOpen()) {
        tbPruneSaveStamps(stamps.existing());
        tbRemoveAbandonedSaveTemporaries(target.folder.get(), stamps.existing());
    }
    // The file holds what a save that was stopped left: the user says first
    // whether its earlier bytes go back.
    if (target.file.isOpen()) {
        if (const std::optional<tbKeptCopy> copy =
                tbFindInterruptedCopy(stamps.existing(), target.folder.get(), target.file.get()))
            return told(tbSaveStep::interrupted, 0,
                        "an earlier save of it was stopped before it ended; the bytes it had before that save are "
                        "kept in " + copy->path,
                        error);
    }
    // A file that other names share keeps its place.
    const bool inPlace = target.file.isOpen() && target.old.st_nlink > 1;
    const Replaced replaced = inPlace ? Replaced::inPlace : replaceByRename(path, target, stamps, fill, error);
    bool written = replaced == Replaced::done;
    if (replaced == Replaced::inPlace) written = rewriteInPlace(path, target, stamps, fill, error);
    if (written && replaced == Replaced::done) syncFolder(target.folder.get(), path);
    return written;
}

}  // namespace

bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const Fill fill{
        [&](int fd) { return tbWriteAll(tbCurrentSaveCalls(), path, fd, bytes.data(), bytes.size()); },
        [&] { return tbNewBytesNote(bytes).text(); }};
    return saveThrough(path, fill, error);
}

tbSaveFailureWatch::tbSaveFailureWatch() : m_previous(innermostWatch()) { innermostWatch() = this; }

tbSaveFailureWatch::~tbSaveFailureWatch() { innermostWatch() = m_previous; }

void tbSaveFailureWatch::notice(const tbSaveFailure& failure) {
    for (tbSaveFailureWatch* watch = innermostWatch(); watch; watch = watch->m_previous)
        if (!watch->m_first) watch->m_first = failure;
}

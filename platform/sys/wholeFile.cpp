/*
 * Reads a whole regular file in two steps: `look` walks to a path and finds what is there without
 * opening it, then `readSeen` opens the name in its folder without following a link, checks again
 * with fstat that a regular file within the cap is there, and reads it. `readWholeFile` chains the
 * two, and `lookAtWholeFile` stops after the look with a size and access check. `readWholeFileAt`
 * replaces the walk with an fstatat that does not follow a link. `refusalOf` and
 * `wholeFileFailure` turn any other outcome into refusal words.
 */
#include "platform/sys/wholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/pathWalk.h"

namespace sys {
namespace {

// Leaves `outcome` at its default, failed, with the errno given.
WholeFileRead failure(int error) {
    WholeFileRead reading;
    reading.error = error;
    return reading;
}

// Only the file-type bits of `kind` are kept, so the other mode bits never reach a refusal.
WholeFileRead outcome(WholeFileRead::Outcome what, mode_t kind = 0) {
    WholeFileRead reading;
    reading.outcome = what;
    reading.kind = kind & S_IFMT;
    return reading;
}

// Reads `name` in `folder`, which `seen` says was a regular file when it
// was looked at.
WholeFileRead readSeen(int folder, const std::string& name, const struct stat& seen, std::vector<uint8_t>& bytes,
                       uint64_t maxBytes) {
    if (!S_ISREG(seen.st_mode)) return outcome(WholeFileRead::Outcome::notAFile, seen.st_mode);
    const FileDescriptor file(
        ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    // A link put at the name since the look fails here (O_NOFOLLOW) rather than being followed.
    if (!file) return failure(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failure(errno);
    // Something else put at the name since it was looked at.
    if (!S_ISREG(status.st_mode)) return outcome(WholeFileRead::Outcome::notAFile, status.st_mode);
    // Checked before the resize, so a file past the cap never gets a buffer of its size.
    if (status.st_size < 0 || uint64_t(status.st_size) > maxBytes) return outcome(WholeFileRead::Outcome::tooLarge);
    bytes.resize(size_t(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        // A read interrupted by a signal is retried from the same place.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return failure(error);
        }
        // The file shrank after fstat: for a 100-byte file cut to 60, the loop stops at 60 and the
        // resize below keeps those 60 bytes.
        if (n == 0) break;
        done += size_t(n);
    }
    bytes.resize(done);
    return outcome(WholeFileRead::Outcome::read);
}

}  // namespace

namespace {

// Walks to `path` and looks at what is there without opening it: `read`
// with the folder and name in `walked` when a regular file is there (its
// size unchecked), else the read's outcome.
WholeFileRead look(const std::string& path, WalkedPath& walked) {
    walked = walkPath(AT_FDCWD, path);
    if (walked.error) {
        WholeFileRead reading = failure(walked.error);
        // The refused link is kept only when the walk met another user's link.
        if (walked.foreignLink) reading.refusedLink = walked.refusedLink;
        return reading;
    }
    if (!walked.exists) {
        // A link at the name: told as what it leads to, never as "no file".
        const MissingTarget missing = lookAtMissing(AT_FDCWD, path);
        // The kernel resolved the missing name to something that is not a regular file, so it is
        // reported as that kind rather than as missing.
        if (missing.kernelFinds && !S_ISREG(missing.status.st_mode))
            return outcome(WholeFileRead::Outcome::notAFile, missing.status.st_mode);
        WholeFileRead reading = failure(ENOENT);
        reading.danglingLink = missing.dangling;
        return reading;
    }
    if (!S_ISREG(walked.status.st_mode)) return outcome(WholeFileRead::Outcome::notAFile, walked.status.st_mode);
    // Here `read` means a regular file was found; no byte has been read yet.
    return outcome(WholeFileRead::Outcome::read);
}

}  // namespace

WholeFileRead readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    WalkedPath walked;
    const WholeFileRead looked = look(path, walked);
    if (looked.outcome != WholeFileRead::Outcome::read) return looked;
    return readSeen(walked.folder.get(), walked.name, walked.status, bytes, maxBytes);
}

WholeFileRead lookAtWholeFile(const std::string& path, uint64_t maxBytes) {
    WalkedPath walked;
    const WholeFileRead looked = look(path, walked);
    if (looked.outcome != WholeFileRead::Outcome::read) return looked;
    // The size seen at the look; the file may change before a later read.
    if (uint64_t(walked.status.st_size) > maxBytes) return outcome(WholeFileRead::Outcome::tooLarge);
    // What the open would be refused for, asked without opening.
    if (::faccessat(walked.folder.get(), walked.name.c_str(), R_OK, AT_EACCESS) != 0) return failure(errno);
    return looked;
}

WholeFileRead readWholeFileAt(int folder, const std::string& name, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    struct stat seen {};
    // A link at the name is seen as a link, so `readSeen` refuses it as notAFile with the link's
    // kind.
    if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    return readSeen(folder, name, seen, bytes, maxBytes);
}

Refusal refusalOf(const WholeFileRead& reading, uint64_t maxBytes) {
    Refusal refusal;
    switch (reading.outcome) {
        case WholeFileRead::Outcome::read: break;
        case WholeFileRead::Outcome::notAFile: refusal.kind = reading.kind; break;
        case WholeFileRead::Outcome::tooLarge:
            refusal.tooLarge = true;
            refusal.cap = maxBytes;
            break;
        case WholeFileRead::Outcome::failed:
            refusal.error = reading.error;
            refusal.danglingLink = reading.danglingLink;
            refusal.link = reading.refusedLink;
            break;
    }
    return refusal;
}

std::string wholeFileFailure(const WholeFileRead& reading, uint64_t maxBytes) {
    // An empty string for a read that succeeded, so a caller can test for it.
    if (reading.outcome == WholeFileRead::Outcome::read) return "";
    return refusalWords(refusalOf(reading, maxBytes), RefusedUse::reading);
}

}  // namespace sys

#include "platform/sys/wholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/pathWalk.h"

namespace sys {
namespace {

WholeFileRead failure(int error) {
    WholeFileRead reading;
    reading.error = error;
    return reading;
}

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
    if (!file) return failure(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failure(errno);
    // Something else put at the name since it was looked at.
    if (!S_ISREG(status.st_mode)) return outcome(WholeFileRead::Outcome::notAFile, status.st_mode);
    if (status.st_size < 0 || uint64_t(status.st_size) > maxBytes) return outcome(WholeFileRead::Outcome::tooLarge);
    bytes.resize(size_t(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            bytes.clear();
            return failure(error);
        }
        if (n == 0) break;
        done += size_t(n);
    }
    bytes.resize(done);
    return outcome(WholeFileRead::Outcome::read);
}

}  // namespace

WholeFileRead readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    const WalkedPath walked = walkPath(AT_FDCWD, path);
    if (walked.error) return failure(walked.error);
    if (!walked.exists) {
        // A link at the name: told as what it leads to, never as "no file".
        const MissingTarget missing = lookAtMissing(AT_FDCWD, path);
        if (missing.kernelFinds && !S_ISREG(missing.status.st_mode))
            return outcome(WholeFileRead::Outcome::notAFile, missing.status.st_mode);
        WholeFileRead reading = failure(ENOENT);
        reading.danglingLink = missing.dangling;
        return reading;
    }
    return readSeen(walked.folder.get(), walked.name, walked.status, bytes, maxBytes);
}

WholeFileRead readWholeFileAt(int folder, const std::string& name, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bytes.clear();
    struct stat seen {};
    if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    return readSeen(folder, name, seen, bytes, maxBytes);
}

std::string fileKindName(mode_t kind) {
    switch (kind & S_IFMT) {
        case S_IFREG: return "a file";
        case S_IFDIR: return "a folder";
        case S_IFIFO: return "a named pipe";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        default: return "something that is no file";
    }
}

std::string wholeFileFailure(const WholeFileRead& reading, uint64_t maxBytes) {
    switch (reading.outcome) {
        case WholeFileRead::Outcome::read: return "";
        case WholeFileRead::Outcome::notAFile: return " is " + fileKindName(reading.kind) + ", not a file";
        case WholeFileRead::Outcome::tooLarge:
            return maxBytes >= (uint64_t(1) << 20) ? " is larger than " + std::to_string(maxBytes >> 20) + " MiB"
                                                   : " is larger than " + std::to_string(maxBytes >> 10) + " KiB";
        case WholeFileRead::Outcome::failed: break;
    }
    if (reading.danglingLink) return " is a link that leads nowhere";
    return std::string(": ") + std::strerror(reading.error);
}

}  // namespace sys

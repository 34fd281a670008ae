/*
 * Resolves a path one component at a time through O_PATH descriptors, so each step is judged by
 * what is open rather than by a string looked up again. A link is followed only when isOwnLink
 * holds; another user's link stops the walk with EACCES and records its path, owner and target.
 * The walk ends at the last component and returns the open folder above it, the name, its status
 * and whether it exists. openBeneath tries openat2 confined beneath a start folder and falls back
 * to the same walk with `beneath` set.
 */
#include "platform/sys/pathWalk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace sys {
namespace {

// The components of `path` after any leading '/': a trailing '/' leaves an
// empty last component (the path names a folder).
std::deque<std::string> componentsOf(const std::string& path) {
    std::deque<std::string> parts;
    size_t at = path.find_first_not_of('/');
    // A path of only slashes gives a single empty component, which the walk treats as naming a
    // folder (EISDIR).
    if (at == std::string::npos) return {""};
    for (;;) {
        const size_t end = path.find('/', at);
        // For "a//b/" the parts are "a", "", "b", "".
        parts.push_back(path.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return parts;
}

std::string readLink(int link) {
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    // A target that fills the whole buffer may be cut short, so it is taken as unreadable and ""
    // is returned.
    if (n <= 0 || size_t(n) >= text.size()) return "";
    return std::string(text.data(), size_t(n));
}

WalkedPath failed(WalkedPath walked, int code) {
    walked.error = code;
    // A failed walk never hands back an open folder.
    walked.folder = FileDescriptor();
    return walked;
}

// The walk; with `noLinks` any link met fails it (ELOOP).
WalkedPath walk(int start, const std::string& path, const WalkOptions& options, bool noLinks) {
    WalkedPath walked;
    if (path.empty()) return failed(std::move(walked), ENOENT);
    std::deque<std::string> pending = componentsOf(path);
    FileDescriptor current;
    if (path[0] == '/') {
        if (options.beneath) return failed(std::move(walked), EXDEV);
        current = FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    } else {
        current = FileDescriptor(::openat(start, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (!current) return failed(std::move(walked), errno);
    // `depth` counts folders entered below the start so `beneath` can refuse a ".." that would
    // leave it; `links` counts links followed against kMaxLinksFollowed.
    int depth = 0, links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        const bool last = pending.empty();
        if (name.empty() || name == "." || name == "..") {
            // An empty, "." or ".." last component names no entry in a folder, so the walk fails
            // with EISDIR.
            if (last) return failed(std::move(walked), EISDIR);
            if (name != "..") continue;
            if (options.beneath && depth == 0) return failed(std::move(walked), EXDEV);
            current = FileDescriptor(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!current) return failed(std::move(walked), errno);
            // Without `beneath`, a ".." at depth 0 is allowed and depth stays at 0.
            depth = depth > 0 ? depth - 1 : 0;
            continue;
        }
        // O_PATH with O_NOFOLLOW opens a link as itself, so fstat reports S_ISLNK for it.
        FileDescriptor entry(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (entry && ::fstat(entry.get(), &status) != 0) return failed(std::move(walked), errno);
        // Only a missing last component is accepted; the result then has `exists` false and the
        // folder above left open for a create.
        if (!entry && !(last && errno == ENOENT)) return failed(std::move(walked), errno);
        if (entry && S_ISLNK(status.st_mode) && (!last || options.followLast)) {
            if (!isOwnLink(status)) {
                walked.foreignLink = true;
                const std::string there = pathOfOpened(current.get());
                // With the current folder at "/home/a" and name "x" this gives "/home/a/x"; at the
                // root it gives "/x".
                walked.path = (there == "/" ? "" : there) + "/" + name;
                walked.refusedLink = {walked.path, status.st_uid, readLink(entry.get())};
                return failed(std::move(walked), EACCES);
            }
            if (noLinks || ++links > kMaxLinksFollowed) return failed(std::move(walked), ELOOP);
            const std::string text = readLink(entry.get());
            if (text.empty()) return failed(std::move(walked), ENOENT);
            walked.throughLink = true;
            std::deque<std::string> parts = componentsOf(text);
            // The link's components go in front of those still pending, so a relative target
            // resolves from the current folder: at "/a", link "l" to "../b" with "c" pending
            // leaves "..", "b", "c".
            pending.insert(pending.begin(), parts.begin(), parts.end());
            if (text[0] == '/') {
                if (options.beneath) return failed(std::move(walked), EXDEV);
                current = FileDescriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!current) return failed(std::move(walked), errno);
                depth = 0;
            }
            continue;
        }
        if (last) {
            walked.exists = entry.isOpen();
            walked.status = status;
            walked.name = name;
            walked.folder = std::move(current);
            const std::string there = pathOfOpened(walked.folder.get());
            if (!there.empty()) walked.path = (there == "/" ? "" : there) + "/" + name;
            return walked;
        }
        // Only the last component may be something other than a folder.
        if (!S_ISDIR(status.st_mode)) return failed(std::move(walked), ENOTDIR);
        current = std::move(entry);
        ++depth;
    }
    return failed(std::move(walked), EISDIR);
}

}  // namespace

// A link owned by root counts as one's own as well as one owned by the effective user.
bool isOwnLink(const struct stat& link) { return link.st_uid == ::geteuid() || link.st_uid == 0; }

std::string pathOfOpened(int fd) {
    std::vector<char> text(PATH_MAX + 1);
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    // "" when the link cannot be read, is too long, or does not start with '/'.
    if (n <= 0 || size_t(n) >= text.size() || text[0] != '/') return "";
    const std::string path(text.data(), size_t(n));
    // A file with no name left: the kernel marks it so.
    if (path.size() > 10 && path.compare(path.size() - 10, 10, " (deleted)") == 0) return "";
    return path;
}

WalkedPath walkPath(int start, const std::string& path, const WalkOptions& options) {
    return walk(start, path, options, false);
}

MissingTarget lookAtMissing(int start, const std::string& path) {
    MissingTarget target;
    WalkOptions options;
    options.followLast = false;
    const WalkedPath last = walk(start, path, options, false);
    // Anything that is not a link at the last component leaves the default, empty target.
    if (last.error != 0 || !last.exists || !S_ISLNK(last.status.st_mode)) return target;
    // Flags 0 make fstatat follow the link, so this tells whether the kernel itself finds what it
    // points to.
    target.kernelFinds = ::fstatat(last.folder.get(), last.name.c_str(), &target.status, 0) == 0;
    target.dangling = !target.kernelFinds;
    return target;
}

int openBeneath(int start, const std::string& relative, int flags, mode_t mode, bool followLinks) {
    if (!followLinks) {
        open_how how {};
        how.flags = uint64_t(flags | O_CLOEXEC);
        // The mode is passed only with O_CREAT or O_TMPFILE because openat2 refuses a nonzero mode
        // otherwise.
        how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, start, relative.c_str(), &how, sizeof how);
        // Only ENOSYS, E2BIG and EPERM fall through to the walk; any other failure is returned
        // with its errno.
        if (fd >= 0 || (errno != ENOSYS && errno != E2BIG && errno != EPERM)) return int(fd);
    }
    // No openat2 (an old kernel, a sandbox that forbids it), or links to be
    // followed by the link-owner rule: the walk.
    WalkOptions options;
    options.beneath = true;
    // `noLinks` makes the walk fail with ELOOP at any link when links are not to be followed.
    const WalkedPath walked = walk(start, relative, options, !followLinks);
    if (walked.error != 0) {
        errno = walked.error;
        return -1;
    }
    // O_NOFOLLOW keeps a link put at the last name after the walk from being followed.
    return ::openat(walked.folder.get(), walked.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace sys

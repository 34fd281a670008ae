#include "app/shell/tbSaveTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

tbSaveTarget refused(tbSaveTarget target, tbSaveRefusal refusal, int code) {
    target.refusal = refusal;
    target.code = code;
    target.file = tbFileDescriptor();
    return target;
}

}  // namespace

std::string tbPathOfOpened(int fd) {
    std::vector<char> text(PATH_MAX + 1);
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    if (n <= 0 || size_t(n) >= text.size() || text[0] != '/') return "";
    return std::string(text.data(), size_t(n));
}

namespace {

// Points `target` at the folder and name the open file really has, when its
// entry there is still that file; else leaves the folder closed.
void locate(tbSaveTarget& target) {
    target.folder = tbFileDescriptor();
    const std::filesystem::path real = tbPathOfOpened(target.file.get());
    if (real.empty() || !real.has_filename()) return;
    tbFileDescriptor folder(::open(real.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat named;
    if (!folder.isOpen() ||
        ::fstatat(folder.get(), real.filename().c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(named, target.old))
        return;
    target.folder = std::move(folder);
    target.name = real.filename().string();
    target.path = real.string();
}

}  // namespace

bool tbMayFollowLink(const struct stat& folder, const struct stat& link) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

tbSaveTarget tbOpenSaveTarget(const std::string& path) {
    namespace fs = std::filesystem;
    tbSaveTarget target;
    const fs::path given(path);
    target.name = given.filename().string();
    target.path = path;
    if (target.name.empty() || target.name == "." || target.name == "..")
        return refused(std::move(target), tbSaveRefusal::notAFile, EISDIR);
    const fs::path folderPath = given.has_parent_path() ? given.parent_path() : fs::path(".");
    target.folder = tbFileDescriptor(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!target.folder.isOpen()) return refused(std::move(target), tbSaveRefusal::folder, errno);
    const int folder = target.folder.get();
    const char* name = target.name.c_str();

    tbFileDescriptor entry(::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.isOpen()) {
        if (errno == ENOENT) return target;  // nothing there: a new file
        return refused(std::move(target), tbSaveRefusal::unreachable, errno);
    }
    struct stat st;
    if (::fstat(entry.get(), &st) != 0) return refused(std::move(target), tbSaveRefusal::unreachable, errno);
    target.link = S_ISLNK(st.st_mode);
    int follow = O_NOFOLLOW;
    if (target.link) {
        struct stat folderStat;
        if (::fstat(folder, &folderStat) != 0) return refused(std::move(target), tbSaveRefusal::unreachable, errno);
        if (!tbMayFollowLink(folderStat, st)) return refused(std::move(target), tbSaveRefusal::foreignLink, EACCES);
        follow = 0;
        entry = tbFileDescriptor(::openat(folder, name, O_PATH | O_CLOEXEC));
        if (!entry.isOpen() && errno != ENOENT) return refused(std::move(target), tbSaveRefusal::unreachable, errno);
        if (!entry.isOpen()) {
            // A dangling link: the kernel makes the file it names, by its rules.
            target.file = tbFileDescriptor(
                ::openat(folder, name, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
            if (!target.file.isOpen()) return refused(std::move(target), tbSaveRefusal::unreachable, errno);
            if (::fstat(target.file.get(), &target.old) != 0 || !S_ISREG(target.old.st_mode))
                return refused(std::move(target), tbSaveRefusal::notAFile, 0);
            target.made = target.old.st_size == 0;
            locate(target);
            return target;
        }
        if (::fstat(entry.get(), &st) != 0) return refused(std::move(target), tbSaveRefusal::unreachable, errno);
    }
    if (!S_ISREG(st.st_mode))
        return refused(std::move(target), tbSaveRefusal::notAFile, S_ISDIR(st.st_mode) ? EISDIR : 0);
    // Whether the user may write it is the kernel's to say.
    target.file = tbFileDescriptor(::openat(folder, name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | follow));
    if (!target.file.isOpen()) return refused(std::move(target), tbSaveRefusal::notWritable, errno);
    if (::fstat(target.file.get(), &target.old) != 0 || !sameFile(target.old, st))
        return refused(std::move(target), tbSaveRefusal::unreachable, EAGAIN);
    if (target.link) locate(target);
    return target;
}

std::string tbFileASaveChanges(const std::string& path) {
    namespace fs = std::filesystem;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "";
    if (!S_ISLNK(st.st_mode)) return path;
    const tbFileDescriptor opened(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (opened.isOpen()) {
        const std::string real = tbPathOfOpened(opened.get());
        return real.empty() ? path : real;
    }
    // A link that leads nowhere yet: its own text says what a save would
    // make (this only names it for the question; the save goes by open).
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n <= 0 || size_t(n) >= text.size()) return path;
    const fs::path leads(std::string(text.data(), size_t(n)));
    return (leads.is_absolute() ? leads : fs::path(path).parent_path() / leads).lexically_normal().string();
}

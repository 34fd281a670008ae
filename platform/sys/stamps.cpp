#include "platform/sys/stamps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "platform/sys/folders.h"
#include "platform/sys/privateFolder.h"

namespace sys {
namespace {

constexpr const char kHeader[] = "tolvane-stamp 1";
// A stamp is a few lines and one path: no stamp is longer.
constexpr size_t kMostStampBytes = 8192;

bool isStampId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string textOf(const Stamp& stamp) {
    std::ostringstream out;
    out << kHeader << "\nkind " << stamp.kind << "\nfolder " << stamp.folderDevice << ' ' << stamp.folderInode
        << "\nname " << stamp.name << "\nfile " << stamp.device << ' ' << stamp.inode << "\ntarget "
        << stamp.targetDevice << ' ' << stamp.targetInode << "\npath " << stamp.targetPath;
    return out.str();
}

std::optional<Stamp> parse(const std::string& id, const std::string& text) {
    std::istringstream in(text);
    Stamp stamp;
    stamp.id = id;
    std::string line, key;
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    if (!(in >> key >> stamp.kind) || key != "kind") return std::nullopt;
    if (!(in >> key >> stamp.folderDevice >> stamp.folderInode) || key != "folder") return std::nullopt;
    if (!(in >> key >> stamp.name) || key != "name") return std::nullopt;
    if (!(in >> key >> stamp.device >> stamp.inode) || key != "file") return std::nullopt;
    if (!(in >> key >> stamp.targetDevice >> stamp.targetInode) || key != "target") return std::nullopt;
    if (!(in >> key) || key != "path" || in.get() != ' ') return std::nullopt;
    std::getline(in, stamp.targetPath, '\0');
    return stamp;
}

int writeAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        at += size_t(n);
    }
    return 0;
}

std::optional<Stamp> readStamp(int folder, const std::string& id) {
    if (!isStampId(id)) return std::nullopt;
    const FileDescriptor fd(::openat(folder, id.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    std::string text(kMostStampBytes, '\0');
    size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += size_t(n);
    }
    text.resize(size);
    return parse(id, text);
}

// Makes each missing folder of the absolute `path` (0700) and opens it.
int openMadePath(const std::string& path) {
    if (path.empty() || path[0] != '/') return -1;
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

std::string newStampId() {
    unsigned char bytes[16];
    for (size_t got = 0; got < sizeof bytes;) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) got += size_t(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

std::optional<Stamp> stampOf(const std::string& kind, const std::string& id, int folder, const std::string& name,
                             int fd, const struct stat* target, const std::string& targetPath) {
    struct stat own {}, where {};
    if (::fstat(fd, &own) != 0 || ::fstat(folder, &where) != 0) return std::nullopt;
    Stamp stamp;
    stamp.id = id;
    stamp.kind = kind;
    stamp.folderDevice = where.st_dev;
    stamp.folderInode = where.st_ino;
    stamp.name = name;
    stamp.device = own.st_dev;
    stamp.inode = own.st_ino;
    if (target) {
        stamp.targetDevice = target->st_dev;
        stamp.targetInode = target->st_ino;
    }
    stamp.targetPath = targetPath;
    return stamp;
}

StampBook::StampBook(const std::string& program) {
    const std::string state = stateHomeFolder();
    m_programPath = state + "/" + program;
    m_whyNotOpen = "The folder " + m_programPath +
                   "/stamps could not be made, or is not a folder only you may enter. Make sure it is yours "
                   "(mode 0700) and can be written.";
    const FileDescriptor home(openMadePath(state));
    if (!home) return;
    m_program = FileDescriptor(openOwnFolderAt(home.get(), program));
    if (!m_program) return;
    m_folder = FileDescriptor(openOwnFolderAt(m_program.get(), "stamps"));
    if (!m_folder) {
        m_program = FileDescriptor();
        return;
    }
    m_whyNotOpen.clear();
}

int StampBook::record(const Stamp& stamp, bool durable) const {
    if (!isOpen()) return ENOENT;
    if (!isStampId(stamp.id) || stamp.name.find_first_of("\n/") != std::string::npos) return EINVAL;
    const FileDescriptor fd(
        ::openat(m_folder.get(), stamp.id.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return errno;
    int code = writeAll(fd.get(), textOf(stamp));
    if (code == 0 && durable) code = ::fsync(fd.get()) == 0 && ::fsync(m_folder.get()) == 0 ? 0 : errno;
    if (code != 0) ::unlinkat(m_folder.get(), stamp.id.c_str(), 0);
    return code;
}

void StampBook::forget(const std::string& id) const {
    if (isOpen() && isStampId(id)) ::unlinkat(m_folder.get(), id.c_str(), 0);
}

std::vector<Stamp> StampBook::all(const std::string& kind) const {
    std::vector<Stamp> stamps;
    if (!isOpen()) return stamps;
    const int listing = ::openat(m_folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return stamps;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return stamps;
    }
    while (const dirent* entry = ::readdir(entries))
        if (std::optional<Stamp> stamp = readStamp(m_folder.get(), entry->d_name); stamp && stamp->kind == kind)
            stamps.push_back(std::move(*stamp));
    ::closedir(entries);
    return stamps;
}

std::optional<Stamp> StampBook::find(int folder, const std::string& name, const std::string& kind) const {
    struct stat where {}, entry {};
    if (::fstat(folder, &where) != 0 || ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    for (Stamp& stamp : all(kind))
        if (stamp.name == name && stamp.folderDevice == where.st_dev && stamp.folderInode == where.st_ino &&
            stamp.device == entry.st_dev && stamp.inode == entry.st_ino)
            return std::move(stamp);
    return std::nullopt;
}

}  // namespace sys

#include "platform/sys/stamps.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/sys/fileIdentity.h"
#include "platform/sys/files.h"
#include "platform/sys/flush.h"
#include "platform/sys/folderEntries.h"
#include "platform/sys/folders.h"
#include "platform/sys/privateFolder.h"
#include "platform/sys/renames.h"

namespace sys {
namespace {

constexpr const char kHeader[] = "tolvane-stamp 1";
// A stamp is a few lines and one path: no stamp is longer.
constexpr size_t kMostStampBytes = 8192;
// A stamp is written under its id and this, locked, and named by its id only
// once whole.
constexpr char kPartial[] = ".partial";

bool isStampId(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A kind is one word the file name can carry between its separators.
bool isKindWord(const std::string& kind) {
    return !kind.empty() && kind.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos;
}

// Separates the parts of a stamp's file name.
constexpr char kPartSeparator = '_';

bool isEntryName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\n\0", 3)) == std::string::npos;
}

// A word of a stamp's text: none where it is left out.
bool isWordOrNone(const std::string& word) { return word.find_first_of(" \t\n\v\f\r") == std::string::npos; }

// Whether `stamp` reads back as written.
bool isWritable(const Stamp& stamp) {
    return isStampId(stamp.id) && isKindWord(stamp.kind) && isEntryName(stamp.name) && isWordOrNone(stamp.outcome) &&
           isWordOrNone(stamp.targetBirth) && stamp.searched >= 0;
}

}  // namespace

std::string stampFileName(const Stamp& stamp) {
    std::ostringstream out;
    const char s = kPartSeparator;
    out << stamp.id << s << stamp.kind << s << stamp.folderDevice << s << stamp.folderInode << s
        << stamp.targetDevice << s << stamp.targetInode;
    return out.str();
}

std::optional<StampLabel> stampLabelFromFileName(const std::string& file) {
    // Read in place: a save reads every name of the book.
    const std::string_view name = file;
    const size_t kindEnd = name.find(kPartSeparator, 33);
    if (name.size() < 33 || name[32] != kPartSeparator || kindEnd == std::string_view::npos ||
        !isStampId(name.substr(0, 32)))
        return std::nullopt;
    StampLabel label;
    label.kind = name.substr(33, kindEnd - 33);
    if (!isKindWord(label.kind)) return std::nullopt;
    uint64_t numbers[4] = {};
    size_t at = kindEnd + 1;
    for (size_t i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? name.find(kPartSeparator, at) : name.size();
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view digits = name.substr(at, end - at);
        // As the writer writes them: decimal, no leading zero but for 0.
        if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
        const auto [past, error] = std::from_chars(digits.data(), digits.data() + digits.size(), numbers[i]);
        if (error != std::errc() || past != digits.data() + digits.size()) return std::nullopt;
        at = end + 1;
    }
    label.file = file;
    label.folderDevice = dev_t(numbers[0]);
    label.folderInode = ino_t(numbers[1]);
    label.targetDevice = dev_t(numbers[2]);
    label.targetInode = ino_t(numbers[3]);
    return label;
}

std::string stampText(const Stamp& stamp) {
    std::ostringstream out;
    out << kHeader << "\nkind " << stamp.kind << "\nfolder " << stamp.folderDevice << ' ' << stamp.folderInode
        << "\nname " << stamp.name << "\nfile " << stamp.device << ' ' << stamp.inode << "\ntarget "
        << stamp.targetDevice << ' ' << stamp.targetInode;
    if (!stamp.outcome.empty()) out << "\noutcome " << stamp.outcome;
    if (!stamp.targetBirth.empty()) out << "\nborn " << stamp.targetBirth;
    if (stamp.searched) out << "\nsearched " << stamp.searched;
    out << "\npath " << stamp.targetPath;
    return out.str();
}

std::optional<Stamp> stampFromText(const std::string& id, const std::string& text) {
    std::istringstream in(text);
    Stamp stamp;
    stamp.id = id;
    std::string line, key;
    if (!std::getline(in, line) || line != kHeader) return std::nullopt;
    if (!(in >> key >> stamp.kind) || key != "kind") return std::nullopt;
    if (!(in >> key >> stamp.folderDevice >> stamp.folderInode) || key != "folder") return std::nullopt;
    // One entry of its folder, as the writer names files: never a path.
    if (!(in >> key >> stamp.name) || key != "name" || !isEntryName(stamp.name))
        return std::nullopt;
    if (!(in >> key >> stamp.device >> stamp.inode) || key != "file") return std::nullopt;
    if (!(in >> key >> stamp.targetDevice >> stamp.targetInode) || key != "target") return std::nullopt;
    if (!(in >> key)) return std::nullopt;
    if (key == "outcome" && !(in >> stamp.outcome >> key)) return std::nullopt;
    if (key == "born" && !(in >> stamp.targetBirth >> key)) return std::nullopt;
    if (key == "searched" && (!(in >> stamp.searched >> key) || stamp.searched <= 0)) return std::nullopt;
    if (key != "path" || in.get() != ' ') return std::nullopt;
    std::getline(in, stamp.targetPath, '\0');
    return stamp;
}

namespace {

int writeAll(int fd, const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        at += size_t(n);
    }
    return 0;
}

// The stamp in the file `file` of the open stamp folder `folder`, whose id
// is `id`. `broken` tells a file of the user's there that holds no stamp:
// stamps are named only once whole (StampBook::record), so that is one an
// older writer left half made.
std::optional<Stamp> readStamp(int folder, const std::string& file, const std::string& id, bool& broken) {
    broken = false;
    const FileDescriptor fd(::openat(folder, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
    std::optional<Stamp> stamp = stampFromText(id, text);
    broken = !stamp;
    if (stamp) stamp->written = status.st_mtime;
    return stamp;
}

// Whether `name` is a stamp being written (its id and kPartial).
bool isPartialName(const std::string& name) {
    const size_t idSize = 32, partSize = sizeof kPartial - 1;
    return name.size() == idSize + partSize && isStampId(name.substr(0, idSize)) &&
           name.compare(idSize, partSize, kPartial) == 0;
}

// Removes the stamp being written at `name` when no writer holds it: one a
// killed writer left.
void sweepPartial(int folder, const std::string& name) {
    const FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && nameLeadsTo(folder, name, fd.get()))
        ::unlinkat(folder, name.c_str(), 0);
}

std::string cannotMake(const std::string& path, int code) {
    std::string text = "The folder " + path + " could not be made: " + std::strerror(code) + ".";
    if (code == ENOSPC || code == EDQUOT) return text + " Free some space on its disk.";
    if (code == EROFS) return text + " Its disk is read-only; set XDG_STATE_HOME to a folder of yours on another.";
    return text + " Make its folder writable for you, or set XDG_STATE_HOME to a folder of yours.";
}

// The folder at `path` could not be opened for the reason `code`.
std::string cannotOpen(const std::string& path, int code) {
    if (code == ENOTDIR)
        return path + " is not a folder. Move it away, and the editor makes the folder it needs there.";
    return "The folder " + path + " could not be opened: " + std::strerror(code) +
           ". Make sure you may enter it, or set XDG_STATE_HOME to a folder of yours.";
}

// The folder at `path` is `owner`'s. A folder of the editor's own in the
// user's state home can be given back; another user's home cannot.
std::string notYours(const std::string& path, uid_t owner, bool editorsOwn = false) {
    const std::string user = userName(::geteuid());
    std::string text = "The folder " + path + " belongs to " + userName(owner) + ", not to you (" + user + ")";
    if (editorsOwn)
        return text + ". Have it given to you (sudo chown -R " + user + " " + path +
               ") or removed, or set XDG_STATE_HOME to a folder of yours.";
    return text + ": the editor makes no folder of yours in it. Set HOME to your own home, or XDG_STATE_HOME to "
                  "a folder of yours.";
}

// The state home at the absolute `path`, opened; each missing folder of it
// is made (0700, when `make`) only in a folder the effective user owns, or
// one anyone may write: a folder made in another user's home would be this
// user's (root's, under `sudo -E`) and take that home's .local from its
// owner. The state home
// itself must be the effective user's. -1 with `why` for the user ("" when
// it is not there and not to be made), and `foreign` set to that folder
// and its owner when another user's folder was in the way.
// The program's folder in the user's home that holds its state where the
// state home is another user's.
std::string elsewhereName(const std::string& program) { return "." + program + "-state"; }

std::atomic<uint64_t> listings{0};

int openStateHome(const std::string& path, bool make, std::string& why, std::optional<MovedFolder>& foreign) {
    foreign.reset();
    if (path.empty() || path[0] != '/') {
        why = "No state folder is known: neither XDG_STATE_HOME nor HOME names one.";
        return -1;
    }
    FileDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::string reached;
    for (size_t at = 1; at <= path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == ".") continue;
        const std::string here = reached.empty() ? "/" : reached;
        reached += "/" + name;
        FileDescriptor next(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next && errno == ENOENT) {
            // Missing in another user's folder: never made there, and never
            // looked for there either (this user's state is elsewhere). A
            // folder anyone may write (/tmp) is no one's to lose.
            struct stat parent {};
            if (::fstat(folder.get(), &parent) != 0) {
                why = "The folder " + here + " could not be read: " + std::strerror(errno) + ".";
                return -1;
            }
            if (parent.st_uid != ::geteuid() && !(parent.st_mode & S_IWOTH)) {
                foreign = MovedFolder{here, "", parent.st_uid};
                why = notYours(here, parent.st_uid);
                return -1;
            }
            if (!make) {
                why.clear();
                return -1;
            }
            if (::mkdirat(folder.get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
                why = cannotMake(reached, errno);
                return -1;
            }
            next = FileDescriptor(::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        if (!next) {
            why = errno == ENOENT ? "" : cannotOpen(reached, errno);
            return -1;
        }
        folder = std::move(next);
    }
    struct stat status {};
    if (!folder || ::fstat(folder.get(), &status) != 0) {
        why = cannotOpen(path, errno);
        return -1;
    }
    if (status.st_uid != ::geteuid()) {
        foreign = MovedFolder{path, "", status.st_uid};
        why = notYours(path, status.st_uid);
        return -1;
    }
    return folder.release();
}

// Moves the folder `name` in the open folder `parent` (at `parentPath`),
// which `owner` owns, aside by a rename under the owner's name, never over
// anything: its new path, or "" when it could not be moved.
std::string moveAside(int parent, const std::string& parentPath, const std::string& name, uid_t owner) {
    const std::string base = name + "." + userName(owner);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        const int code = renameNoReplace(parent, name, parent, aside);
        if (code == 0) return parentPath + "/" + aside;
        if (code != EEXIST) return "";
    }
    return "";
}

// The folder `name` in the open folder `parent` (at `parentPath`), made
// when missing and `make`, when it is one only this user may enter
// (openOwnFolderAt); -1 with `why` for the user otherwise. A folder another
// user owns there (one a start as root left in the user's own folder) is
// moved aside, when `make`, and a new one made: the parent is this user's,
// so the rename is too, and nothing in it is lost. Its new path goes to
// `movedAside`.
int openPrivateChild(int parent, const std::string& parentPath, const std::string& name, bool make, std::string& why,
                     MovedFolder& movedAside) {
    const std::string path = parentPath + "/" + name;
    if (make && ::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
        why = cannotMake(path, errno);
        return -1;
    }
    struct stat status {};
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        why = errno == ENOENT ? "" : cannotOpen(path, errno);
        return -1;
    }
    if (make && S_ISDIR(status.st_mode) && status.st_uid != ::geteuid()) {
        const std::string aside = moveAside(parent, parentPath, name, status.st_uid);
        if (!aside.empty()) {
            movedAside = {path, aside, status.st_uid};
            return openPrivateChild(parent, parentPath, name, make, why, movedAside);
        }
    }
    const int fd = openOwnFolderAt(parent, name);
    if (fd >= 0) return fd;
    if (!S_ISDIR(status.st_mode))
        why = path + " is not a folder. Move it away, and the editor makes the folder it needs there.";
    else if (status.st_uid != ::geteuid())
        why = notYours(path, status.st_uid, true);
    else
        why = "Others may write in the folder " + path + ". Make it yours alone: chmod 700 " + path;
    return -1;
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

StampBook::StampBook(const std::string& program, StampBookOpening opening) {
    const bool make = opening != StampBookOpening::existing;
    std::string state = stateHomeFolder();
    std::optional<MovedFolder> foreign;
    FileDescriptor home(openStateHome(state, make, m_whyNotOpen, foreign));
    // Where the variables lead to another user's folder (a start under
    // `sudo -E` keeps the user's HOME), the password database's home of the
    // effective user holds its state instead; a home is never made.
    const std::string own = passwordStateHomeFolder();
    if (!home && foreign && !own.empty() && own != state && isDirectory(passwordHomeFolder())) {
        std::string why;
        std::optional<MovedFolder> foreignToo;
        home = FileDescriptor(openStateHome(own, make, why, foreignToo));
        if (home) state = own;
        // Told of the folder the variables name, unless this one fails for
        // a reason of its own.
        else if (!foreignToo) m_whyNotOpen = why;
    }
    std::string programName = program;
    MovedFolder elsewhere;
    // A state home of another user's in the user's own home (a `sudo -E` of
    // another tool left ~/.local/state root's) stops nothing: the state goes
    // in a folder of the user's own home instead, and the folder in the way
    // is told with its owner, so that it can be given back.
    if (!home && foreign) {
        for (const std::string& candidate : {homeFolder(), passwordHomeFolder()}) {
            std::string why;
            std::optional<MovedFolder> foreignToo;
            home = FileDescriptor(openStateHome(candidate, false, why, foreignToo));
            if (!home) continue;
            state = candidate;
            programName = elsewhereName(program);
            elsewhere = MovedFolder{foreign->from, state + "/" + programName, foreign->owner};
            break;
        }
    }
    if (!home) return;
    m_programPath = state + "/" + programName;
    m_program = FileDescriptor(openPrivateChild(home.get(), state, programName, make, m_whyNotOpen, m_movedAside));
    if (!m_program) return;
    if (opening == StampBookOpening::folderOnly) {
        m_whyNotOpen.clear();
        return;
    }
    m_folder =
        FileDescriptor(openPrivateChild(m_program.get(), m_programPath, "stamps", make, m_whyNotOpen, m_movedAside));
    if (!m_folder) {
        m_program = FileDescriptor();
        return;
    }
    m_whyNotOpen.clear();
    m_elsewhere = std::move(elsewhere);
}

StampBook StampBook::keptElsewhere(const std::string& program) {
    StampBook book;
    const std::string name = elsewhereName(program);
    for (const std::string& candidate : {homeFolder(), passwordHomeFolder()}) {
        std::string why;
        std::optional<MovedFolder> foreign;
        MovedFolder none;
        const FileDescriptor home(openStateHome(candidate, false, why, foreign));
        if (!home) continue;
        const std::string path = candidate + "/" + name;
        FileDescriptor folder(openPrivateChild(home.get(), candidate, name, false, why, none));
        if (!folder) continue;
        FileDescriptor stamps(openPrivateChild(folder.get(), path, "stamps", false, why, none));
        if (!stamps) continue;
        book.m_program = std::move(folder);
        book.m_programPath = path;
        book.m_folder = std::move(stamps);
        break;
    }
    return book;
}

namespace {

// Writes `stamp` under its id and kPartial in the open stamp folder
// `folder` (O_EXCL), its time set to `written` (0: now), flushed when
// `durable`; the file stays locked while its descriptor lives, so no sweep
// takes it before it is named. 0 or the errno code, with nothing left.
int writePartial(int folder, const Stamp& stamp, time_t written, bool durable, FileDescriptor& fd) {
    const std::string partial = stamp.id + kPartial;
    fd = FileDescriptor(::openat(folder, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) return errno;
    // One that a sweep took first (between the making and the lock) is
    // gone, and this writes no stamp.
    int code = ::flock(fd.get(), LOCK_EX) == 0 && nameLeadsTo(folder, partial, fd.get()) ? 0 : EAGAIN;
    if (code == 0) code = writeAll(fd.get(), stampText(stamp));
    const timespec times[2] = {{written, 0}, {written, 0}};
    if (code == 0 && written > 0 && ::futimens(fd.get(), times) != 0) code = errno;
    if (code == 0 && durable) code = flushFile(fd.get());
    if (code != 0) ::unlinkat(folder, partial.c_str(), 0);
    return code;
}

}  // namespace

int StampBook::record(const Stamp& stamp, bool durable) const {
    if (!isOpen()) return ENOENT;
    if (!isWritable(stamp)) return EINVAL;
    const int folder = m_folder.get();
    FileDescriptor fd;
    int code = writePartial(folder, stamp, 0, durable, fd);
    if (code != 0) return code;
    const std::string partial = stamp.id + kPartial, file = stampFileName(stamp);
    if ((code = renameNoReplace(folder, partial, folder, file)) != 0) {
        ::unlinkat(folder, partial.c_str(), 0);
        return code;
    }
    if (durable && (code = flushFolder(folder)) != 0) ::unlinkat(folder, file.c_str(), 0);
    if (code == 0 && m_listed) {
        m_listed->push_back(*stampLabelFromFileName(file));
        Stamp& kept = m_read[file].emplace(stamp);
        kept.written = ::time(nullptr);
    }
    return code;
}

int StampBook::rewrite(const Stamp& stamp) const {
    if (!isOpen()) return ENOENT;
    if (!isWritable(stamp)) return EINVAL;
    const int folder = m_folder.get();
    const std::string partial = stamp.id + kPartial, file = stampFileName(stamp);
    if (m_forgotten.count(file)) return 0;
    // Its time stays the stamp's age.
    FileDescriptor fd;
    if (const int code = writePartial(folder, stamp, stamp.written, false, fd)) return code;
    // Only over the stamp itself: one already gone (its file went) is not
    // brought back.
    struct stat there {};
    if (::fstatat(folder, file.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::renameat(folder, partial.c_str(), folder, file.c_str()) != 0) {
        const int code = errno;
        ::unlinkat(folder, partial.c_str(), 0);
        return code;
    }
    if (m_listed) m_read[file] = stamp;
    return 0;
}

void StampBook::forget(const Stamp& stamp) const {
    if (!isOpen() || !isStampId(stamp.id)) return;
    const std::string file = stampFileName(stamp);
    // One an earlier version named by its id that could not be renamed.
    if (::unlinkat(m_folder.get(), file.c_str(), 0) != 0 && errno == ENOENT)
        ::unlinkat(m_folder.get(), stamp.id.c_str(), 0);
    // Many may go in one piece of work: each is noted, not searched for
    // (by its id too, where an earlier version's name stayed).
    if (m_listed) {
        m_forgotten.insert(file);
        m_forgotten.insert(stamp.id);
    }
}

std::optional<Stamp> StampBook::readFile(const std::string& file) const {
    const std::optional<StampLabel> label = stampLabelFromFileName(file);
    const std::string id = label ? label->id() : file;
    bool broken = false;
    std::optional<Stamp> stamp = readStamp(m_folder.get(), file, id, broken);
    // A name that says another stamp than the file holds is as broken.
    if (stamp && label && stampFileName(*stamp) != file) {
        stamp.reset();
        broken = true;
    }
    if (broken) ::unlinkat(m_folder.get(), file.c_str(), 0);
    return stamp;
}

uint64_t stampBookListings() { return listings.load(); }

std::vector<StampLabel> StampBook::list() const {
    ++listings;
    std::vector<StampLabel> labels;
    const int folder = m_folder.get();
    for (const std::string& name : folderEntries(folder)) {
        if (std::optional<StampLabel> label = stampLabelFromFileName(name)) {
            labels.push_back(std::move(*label));
        } else if (isStampId(name)) {
            // Named by an earlier version: read once, and renamed so that
            // no later look reads it to learn what it is.
            std::optional<Stamp> stamp = readFile(name);
            if (!stamp) continue;
            const std::string file = stampFileName(*stamp);
            const bool renamed = isKindWord(stamp->kind) && renameNoReplace(folder, name, folder, file) == 0;
            StampLabel label{renamed ? file : name, stamp->kind, stamp->folderDevice, stamp->folderInode,
                             stamp->targetDevice, stamp->targetInode};
            if (m_readOnce) m_read[label.file] = std::move(stamp);
            labels.push_back(std::move(label));
        } else if (isPartialName(name)) {
            sweepPartial(folder, name);
        }
    }
    return labels;
}

std::vector<StampLabel> StampBook::labels(const std::string& kind) const {
    if (!isOpen()) return {};
    if (m_readOnce && !m_listed) m_listed = list();
    const std::vector<StampLabel> fresh = m_listed ? std::vector<StampLabel>() : list();
    std::vector<StampLabel> labels;
    for (const StampLabel& label : m_listed ? *m_listed : fresh)
        if (label.kind == kind && !m_forgotten.count(label.file)) labels.push_back(label);
    return labels;
}

std::optional<Stamp> StampBook::read(const StampLabel& label) const {
    if (!isOpen()) return std::nullopt;
    if (!m_listed) return readFile(label.file);
    const auto known = m_read.find(label.file);
    if (known != m_read.end()) return known->second;
    return m_read[label.file] = readFile(label.file);
}

std::vector<Stamp> StampBook::all(const std::string& kind) const {
    std::vector<Stamp> stamps;
    for (const StampLabel& label : labels(kind))
        if (std::optional<Stamp> stamp = read(label)) stamps.push_back(std::move(*stamp));
    return stamps;
}

std::vector<Stamp> StampBook::everyStamp() const {
    std::vector<Stamp> stamps;
    if (!isOpen()) return stamps;
    for (const StampLabel& label : list())
        if (std::optional<Stamp> stamp = read(label)) stamps.push_back(std::move(*stamp));
    return stamps;
}

std::vector<Stamp> StampBook::of(const std::string& kind, int target) const {
    std::vector<Stamp> stamps;
    struct stat status {};
    if (::fstat(target, &status) != 0) return stamps;
    std::optional<FileBirth> birth;  // read once, when a stamp is of its identity
    for (const StampLabel& label : labels(kind)) {
        if (label.targetDevice != status.st_dev || label.targetInode != status.st_ino) continue;
        std::optional<Stamp> stamp = read(label);
        if (!stamp) continue;
        if (!birth) birth = fileBirth(target);
        if (stamp->targetBirth.empty() ? !birth->madeAfter(stamp->written) : birth->text == stamp->targetBirth)
            stamps.push_back(std::move(*stamp));
    }
    return stamps;
}

std::optional<Stamp> StampBook::find(int folder, const std::string& name, const std::string& kind) const {
    struct stat where {}, entry {};
    if (::fstat(folder, &where) != 0 || ::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    for (const StampLabel& label : labels(kind)) {
        if (label.folderDevice != where.st_dev || label.folderInode != where.st_ino) continue;
        std::optional<Stamp> stamp = read(label);
        if (stamp && stamp->name == name && stamp->device == entry.st_dev && stamp->inode == entry.st_ino)
            return stamp;
    }
    return std::nullopt;
}

}  // namespace sys

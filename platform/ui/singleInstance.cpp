#include "platform/ui/singleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sys/privateFolder.h"
#include "platform/ui/raiseRequests.h"

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// The name of the folders of the program's own (see sys::PrivateFolder).
constexpr char kOwnFolder[] = "tolvane-guard";
// How long a later start waits for the running editor's answer before it
// says that it waits.
constexpr auto kQuietWait = std::chrono::seconds(2);
// How often a later start tries again while the holder is not yet listening.
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// The mode of the guard's files: the owner's alone, and sticky, which the
// cleaners of the runtime folder and of /tmp leave alone.
constexpr mode_t kGuardFileMode = S_ISVTX | 0600;
// The longest stem: "/proc/self/fd/<n>/<stem>.socket" must fit a socket
// address (108 bytes) whatever the folder's path.
constexpr size_t kLongestStem = 72;

// The text as a name part: letters and digits kept, the rest '_'.
std::string namePart(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

// `name` when it fits `room`, else its beginning and a hash of the whole, so
// two long names stay two.
std::string fitted(const std::string& name, size_t room) {
    if (name.size() <= room) return name;
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char tail[18];
    std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, room - (sizeof tail - 1)) + tail;
}

// The address of the socket file `name` in `folder`: its path when that
// fits, else the path through the open folder's descriptor, which fits
// whatever the folder's length.
socklen_t socketAddress(const sys::PrivateFolder& folder, const std::string& name, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    std::string path = folder.path() + "/" + name;
    if (path.size() >= sizeof address->sun_path) path = "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + name;
    const size_t size = std::min(path.size(), sizeof address->sun_path - 1);
    std::memcpy(address->sun_path, path.data(), size);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + size + 1);
}

// Removes whatever holds `name` in `folder` (an empty folder too).
bool removeName(int folder, const std::string& name) {
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return unlinkat(folder, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT;
}

// Whether the open lock file is one this user made for the guard: a plain
// file, this user's, with no other name.
bool isOwnLockFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == geteuid() && status.st_nlink == 1;
}

// The lock file `name` in `folder`, this user's own: whatever else holds the
// name (another user's file, a link, a folder, a socket) is removed from the
// folder first, and is never opened. -1 when no own file can be had.
int openOwnLockFile(int folder, const std::string& name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !isOwnLockFile(status) &&
            !removeName(folder, name))
            return -1;
        const int fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                              0600);
        if (fd < 0) {
            // Replaced between the look and the open: look again.
            if (errno == ELOOP || errno == ENXIO || errno == EISDIR) continue;
            return -1;
        }
        if (fstat(fd, &status) == 0 && isOwnLockFile(status)) {
            if ((status.st_mode & 07777) != kGuardFileMode) fchmod(fd, kGuardFileMode);
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Whether `name` in `folder` still names the open file `fd`: a start that
// replaced a file not ours may have removed the one another start of ours
// had just made and locked.
bool stillNamed(int folder, const std::string& name, int fd) {
    struct stat named {}, open {};
    return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// How long a later start still waits for the running editor, and telling
// once that it waits.
class Patience {
public:
    Patience(std::chrono::milliseconds wait, const std::function<void()>& whileWaiting)
        : start_(Clock::now()), deadline_(start_ + wait), whileWaiting_(whileWaiting) {}

    bool over() {
        tell();
        return Clock::now() >= deadline_;
    }
    // How long one wait may last before the notice or the end is due.
    int nextWaitMs() const {
        const auto until = told_ || !whileWaiting_ ? deadline_ : std::min(deadline_, start_ + kQuietWait);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        return static_cast<int>(std::max<decltype(left)>(left, 0));
    }

private:
    void tell() {
        if (told_ || !whileWaiting_ || Clock::now() < start_ + kQuietWait) return;
        told_ = true;
        whileWaiting_();
    }

    Clock::time_point start_;
    Clock::time_point deadline_;
    std::function<void()> whileWaiting_;
    bool told_ = false;
};

// Reads from `fd` until a line ends, the peer closes or the patience is
// over; the bytes read. Only a later start waits so: it has no window yet.
std::string readLine(int fd, Patience& patience) {
    std::string line;
    while (line.find('\n') == std::string::npos && line.size() < 64 && !patience.over()) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, patience.nextWaitMs());
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) continue;
        char bytes[64];
        const ssize_t got = recv(fd, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        line.append(bytes, static_cast<size_t>(got));
    }
    return line;
}

// What came of one attempt to reach the holder's socket.
enum class Reach { answered, notYet, failed };

// Asks the holder of the guard whose files are `stem`.* in `folder` to come
// to the front; `*raised` tells whether it answered that it did.
Reach askTheHolder(const sys::PrivateFolder& folder, const std::string& stem, Patience& patience, bool* raised) {
    sockaddr_un address;
    const socklen_t size = socketAddress(folder, stem + ".socket", &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Reach::failed;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        // No socket yet, one not listening yet (or left by an editor that
        // died), or a queue full for the instant: the holder is still starting.
        const bool notYet = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        close(fd);
        return notYet ? Reach::notYet : Reach::failed;
    }
    // A start that stopped waiting must not end the editor with SIGPIPE, nor
    // the editor a start.
    constexpr size_t kRequestSize = sizeof RaiseRequests::kRequest - 1;
    *raised = peerIsThisUser(fd) &&
              send(fd, RaiseRequests::kRequest, kRequestSize, MSG_NOSIGNAL) == ssize_t(kRequestSize) &&
              readLine(fd, patience) == RaiseRequests::kAnswer;
    close(fd);
    return Reach::answered;
}

}  // namespace

std::string sameDisplayName(const std::string& display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    // The "unix" protocol connects to the local socket, whatever host it names.
    if (host.rfind("unix/", 0) == 0 || host == "unix") host.clear();
    if (!number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    }
    return host + ":" + number;
}

std::string currentDisplayName() {
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11) return sameDisplayName(x11);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland ? wayland : "";
}

std::string guardFileStem(const std::string& title, const std::string& display) {
    return fitted(namePart(title) + "-" + namePart(sameDisplayName(display)), kLongestStem);
}

SingleInstance::SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, Options options)
    : onRaiseRequest_(std::move(onRaiseRequest)),
      folder_(std::make_unique<sys::PrivateFolder>(kOwnFolder, options.places)) {
    if (!folder_->isOpen()) {
        problem_ = "no folder of this user's own could be had in " + options.places.runtime + ", " +
                   options.places.sharedTemp + " or " + options.places.home + "/.cache";
        return;
    }
    stem_ = guardFileStem(title, options.display.empty() ? currentDisplayName() : options.display);
    const std::string lockName = stem_ + ".lock";
    Patience patience(options.answerWait, options.whileWaiting);
    for (;;) {
        if (lock_ < 0) lock_ = openOwnLockFile(folder_->fd(), lockName);
        if (lock_ < 0) {
            fail("the lock file " + folder_->path() + "/" + lockName + " could not be made");
            return;
        }
        if (flock(lock_, LOCK_EX | LOCK_NB) == 0) {
            // A lock on a file that has lost its name holds nobody back.
            if (!stillNamed(folder_->fd(), lockName, lock_) && !patience.over()) {
                close(lock_);
                lock_ = -1;
                continue;
            }
            holding_ = true;
            otherIsRunning_ = false;
            if (options.afterTaking) options.afterTaking();
            listen();
            return;
        }
        // Any failure but a held lock leaves the program unguarded.
        if (errno != EWOULDBLOCK) {
            fail("the lock " + folder_->path() + "/" + lockName + " could not be taken");
            return;
        }
        otherIsRunning_ = true;
        if (askTheHolder(*folder_, stem_, patience, &otherWasAsked_) != Reach::notYet || patience.over()) return;
        // The holder does not listen yet, or it has just ended and the lock
        // is free again: try both again.
        std::this_thread::sleep_for(kRetryPause);
    }
}

SingleInstance::~SingleInstance() {
    requests_.reset();
    // The socket goes while the lock is still held: only the holder touches it.
    if (holding_) unlinkat(folder_->fd(), (stem_ + ".socket").c_str(), 0);
    if (lock_ >= 0) close(lock_);
}

bool SingleInstance::listening() const { return requests_ && requests_->watched(); }

std::string SingleInstance::folderPath() const { return folder_->path(); }

std::string SingleInstance::setupNotice(const std::string& program) const {
    if (problem_.empty()) return {};
    return program + " could not set up its guard against a second editor on this display (" + problem_ +
           "); it runs without it.";
}

void SingleInstance::fail(const std::string& what) { problem_ = what + ": " + std::strerror(errno); }

std::string SingleInstance::laterStartNotice(const std::string& program) const {
    if (!otherIsRunning_) return {};
    if (otherWasAsked_) return program + " is already running on this display: brought it to the front.";
    return program + " is already running on this display (it is still starting).";
}

void SingleInstance::listen() {
    const std::string name = stem_ + ".socket";
    // The lock is held: a socket file there is one an editor that died left.
    removeName(folder_->fd(), name);
    sockaddr_un address;
    const socklen_t size = socketAddress(*folder_, name, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail("the socket for later starts could not be made");
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0) {
        fail("the socket " + folder_->path() + "/" + name + " could not be made");
        close(fd);
        return;
    }
    // Cleaners leave it as they leave the lock file.
    fchmodat(folder_->fd(), name.c_str(), kGuardFileMode, 0);
    requests_ = std::make_unique<RaiseRequests>(fd, onRaiseRequest_);
    if (!requests_->watched()) fail("the event loop cannot watch the socket for later starts");
}

}  // namespace ui

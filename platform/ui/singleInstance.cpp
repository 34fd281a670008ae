#include "platform/ui/singleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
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

// The private folder of the program's own, when the runtime folder is none.
constexpr char kOwnFolder[] = "tolvane-guard";
// How long a later start waits for the running editor's answer; an editor
// still starting answers only once its event loop runs.
constexpr auto kAnswerWait = std::chrono::seconds(3);
// How often a later start tries again while the holder is not yet listening.
constexpr auto kRetryPause = std::chrono::milliseconds(20);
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

// Reads from `fd` until a line ends, the peer closes or `deadline` passes;
// the bytes read. Only a later start waits so: it has no window yet.
std::string readLine(int fd, Clock::time_point deadline) {
    std::string line;
    while (line.find('\n') == std::string::npos && line.size() < 64) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char bytes[64];
        const ssize_t got = recv(fd, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) break;
        line.append(bytes, static_cast<size_t>(got));
    }
    return line;
}

}  // namespace

std::string sameDisplayName(const std::string& display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    std::string host = display.substr(0, colon);
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host.rfind("unix/", 0) == 0) host.erase(0, 5);
    if (host == "unix") host.clear();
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

SingleInstance::SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, std::string display,
                               const std::function<void()>& afterTaking)
    : onRaiseRequest_(std::move(onRaiseRequest)), folder_(std::make_unique<sys::PrivateFolder>(kOwnFolder)) {
    if (!folder_->isOpen()) return;
    stem_ = guardFileStem(title, display.empty() ? currentDisplayName() : display);
    lock_ = openat(folder_->fd(), (stem_ + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock_ < 0) return;
    const auto deadline = Clock::now() + kAnswerWait;
    for (;;) {
        if (flock(lock_, LOCK_EX | LOCK_NB) == 0) {
            holding_ = true;
            otherIsRunning_ = false;
            if (afterTaking) afterTaking();
            listen();
            return;
        }
        // Any failure but a held lock leaves the program unguarded.
        if (errno != EWOULDBLOCK) return;
        otherIsRunning_ = true;
        if (askTheHolder(deadline) != Reach::notYet || Clock::now() >= deadline) return;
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

std::string SingleInstance::laterStartNotice(const std::string& program) const {
    if (!otherIsRunning_) return {};
    if (otherWasAsked_) return program + " is already running on this display: brought it to the front.";
    return program + " is already running on this display (it is still starting).";
}

SingleInstance::Reach SingleInstance::askTheHolder(Clock::time_point deadline) {
    sockaddr_un address;
    const socklen_t size = socketAddress(*folder_, stem_ + ".socket", &address);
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
    otherWasAsked_ = peerIsThisUser(fd) &&
                     send(fd, RaiseRequests::kRequest, kRequestSize, MSG_NOSIGNAL) == ssize_t(kRequestSize) &&
                     readLine(fd, deadline) == RaiseRequests::kAnswer;
    close(fd);
    return Reach::answered;
}

void SingleInstance::listen() {
    const std::string name = stem_ + ".socket";
    // The lock is held: a socket file there is one an editor that died left.
    unlinkat(folder_->fd(), name.c_str(), 0);
    sockaddr_un address;
    const socklen_t size = socketAddress(*folder_, name, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd, 16) != 0) {
        close(fd);
        return;
    }
    requests_ = std::make_unique<RaiseRequests>(fd, onRaiseRequest_);
}

}  // namespace ui

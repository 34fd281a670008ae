#include "platform/ui/singleInstance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaisedAnswer[] = "raised\n";
// How long a later start waits for the running editor's answer; an editor
// still starting answers only once its event loop runs.
constexpr auto kAnswerWait = std::chrono::seconds(3);
// How often a later start tries again while the holder is not yet listening.
constexpr auto kRetryPause = std::chrono::milliseconds(20);
// How long the running editor waits for the request of a start that
// connected (it sends it at once).
constexpr auto kRequestWait = std::chrono::milliseconds(500);

// The title as a name part: letters and digits kept, the rest '_'.
std::string namePart(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

// The abstract socket address of `name` and its length. A name longer than
// the address holds (a long title or display name) keeps its beginning and
// ends in a hash of the whole, so two long names stay two.
socklen_t channelAddress(const std::string& name, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    constexpr size_t kRoom = sizeof address->sun_path - 1;  // after the leading NUL of an abstract name
    std::string fitted = name;
    if (fitted.size() > kRoom) {
        uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char tail[18];
        std::snprintf(tail, sizeof tail, "-%016llx", static_cast<unsigned long long>(hash));
        fitted = name.substr(0, kRoom - (sizeof tail - 1)) + tail;
    }
    std::memcpy(address->sun_path + 1, fitted.data(), fitted.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + fitted.size());
}

// Whether the process at the other end of `fd` runs as this user.
bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Reads from `fd` until a line ends, the peer closes or `deadline` passes;
// the bytes read.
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

// Sends `text` whole; a peer that has gone is no signal (MSG_NOSIGNAL: a
// start that stopped waiting must not end the editor with SIGPIPE).
bool sendText(int fd, const char* text, size_t size) {
    return send(fd, text, size, MSG_NOSIGNAL) == ssize_t(size);
}

// Asks the instance at the other end of `fd` to come to the front; true
// when it answered that it did before `deadline`.
bool askToRaise(int fd, Clock::time_point deadline) {
    return sendText(fd, kRaiseRequest, sizeof kRaiseRequest - 1) && readLine(fd, deadline) == kRaisedAnswer;
}

}  // namespace

std::string withoutScreenNumber(const std::string& display) {
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    const size_t dot = display.find('.', colon);
    return dot == std::string::npos ? display : display.substr(0, dot);
}

std::string currentDisplayName() {
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11) return withoutScreenNumber(x11);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland ? wayland : "";
}

// Called from the event loop when a later start connects.
class SingleInstance::RequestHandler : public wxEventLoopSourceHandler {
public:
    explicit RequestHandler(SingleInstance& owner) : owner_(owner) {}
    void OnReadWaiting() override { owner_.acceptRequests(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    SingleInstance& owner_;
};

SingleInstance::SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, std::string display,
                               const std::function<void()>& afterTaking)
    : onRaiseRequest_(std::move(onRaiseRequest)) {
    if (display.empty()) display = currentDisplayName();
    name_ = "tolvane-guard-" + namePart(title) + "-" + std::to_string(getuid()) + "-" +
            namePart(withoutScreenNumber(display));
    sockaddr_un address;
    const socklen_t size = channelAddress(name_, &address);
    const auto deadline = Clock::now() + kAnswerWait;
    for (;;) {
        if (take(afterTaking)) return;
        // Any failure but a held name leaves the program unguarded.
        if (errno != EADDRINUSE) return;
        otherIsRunning_ = true;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0) {
            // Another user's socket under this user's name is no editor of ours.
            if (peerIsThisUser(fd)) {
                otherWasAsked_ = askToRaise(fd, deadline);
            } else {
                otherIsRunning_ = false;
            }
            close(fd);
            return;
        }
        // Refused: the holder has the name but does not listen yet (it is in
        // the instant between the two), or it has just ended and the name is
        // free again; a full queue (EAGAIN) passes as well. Try both again.
        close(fd);
        if (Clock::now() >= deadline) return;
        std::this_thread::sleep_for(kRetryPause);
    }
}

SingleInstance::~SingleInstance() {
    delete source_;
    if (guard_ >= 0) close(guard_);
}

std::string SingleInstance::laterStartNotice(const std::string& program) const {
    if (!otherIsRunning_) return {};
    if (otherWasAsked_) return program + " is already running on this display: brought it to the front.";
    return program + " is already running on this display (it is still starting).";
}

bool SingleInstance::take(const std::function<void()>& afterTaking) {
    sockaddr_un address;
    const socklen_t size = channelAddress(name_, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    // The guard is held from here on, listening or not.
    guard_ = fd;
    if (afterTaking) afterTaking();
    if (::listen(fd, 16) != 0) return true;
    handler_ = std::make_unique<RequestHandler>(*this);
    source_ = wxEventLoopBase::AddSourceForFD(fd, handler_.get(), wxEVENT_SOURCE_INPUT);
    return true;
}

void SingleInstance::acceptRequests() {
    for (int client; (client = accept4(guard_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        if (peerIsThisUser(client) && readLine(client, Clock::now() + kRequestWait) == kRaiseRequest) {
            if (onRaiseRequest_) onRaiseRequest_();
            sendText(client, kRaisedAnswer, sizeof kRaisedAnswer - 1);
        }
        close(client);
    }
}

}  // namespace ui

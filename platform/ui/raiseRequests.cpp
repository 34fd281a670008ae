#include "platform/ui/raiseRequests.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// How long a connection may take to send its request whole (a start sends
// it at once), and how many connections are kept waiting at most.
constexpr auto kRequestWait = std::chrono::seconds(5);
constexpr size_t kMostWaiting = 16;
// A request line is short; more bytes than this are no request.
constexpr size_t kLongestLine = 64;

}  // namespace

bool peerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// One descriptor watched for input by whichever event loop runs.
class RaiseRequests::Watch : public wxEventLoopSourceHandler {
public:
    Watch(int fd, std::function<void()> onReadable)
        : onReadable_(std::move(onReadable)),
          source_(wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT)) {}
    ~Watch() override { stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool watching() const { return source_ != nullptr; }
    // No further calls; the handler itself lives on until it is deleted.
    void stop() {
        delete source_;
        source_ = nullptr;
    }

    void OnReadWaiting() override {
        if (source_) onReadable_();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { OnReadWaiting(); }

private:
    std::function<void()> onReadable_;
    wxEventLoopSource* source_;
};

struct RaiseRequests::Connection {
    int fd = -1;
    Clock::time_point since;
    std::string line;
    std::unique_ptr<Watch> watch;
};

RaiseRequests::RaiseRequests(int listener, std::function<void()> onRaise)
    : listener_(listener),
      onRaise_(std::move(onRaise)),
      listening_(std::make_unique<Watch>(listener, [this] { acceptAll(); })) {}

RaiseRequests::~RaiseRequests() {
    listening_.reset();
    while (!open_.empty()) finish(open_.front());
    close(listener_);
}

bool RaiseRequests::watched() const { return listening_->watching(); }

void RaiseRequests::acceptAll() {
    const Call call(*this);
    for (int fd; (fd = accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
        if (!peerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        const auto now = Clock::now();
        while (!open_.empty() && (open_.size() >= kMostWaiting || now - open_.front().since > kRequestWait))
            finish(open_.front());
        open_.push_back(Connection{fd, now, {}, nullptr});
        Connection& connection = open_.back();
        connection.watch = std::make_unique<Watch>(fd, [this, &connection] { read(connection); });
        if (!connection.watch->watching()) finish(connection);
    }
}

void RaiseRequests::read(Connection& connection) {
    const Call call(*this);
    char bytes[kLongestLine];
    const ssize_t got = recv(connection.fd, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got > 0) connection.line.append(bytes, static_cast<size_t>(got));
    const bool whole = connection.line.find('\n') != std::string::npos;
    if (!whole && got > 0 && connection.line.size() < kLongestLine) return;
    // The connection is done with before the handler runs: a loop the
    // handler runs must not read it again.
    const int fd = connection.fd;
    connection.fd = -1;
    const bool asked = connection.line == kRequest;
    finish(connection);
    if (asked) {
        if (onRaise_) onRaise_();
        // A start that stopped waiting has gone: no SIGPIPE for the editor.
        send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
    }
    close(fd);
}

void RaiseRequests::finish(Connection& connection) {
    if (connection.watch) connection.watch->stop();
    if (connection.fd >= 0) close(connection.fd);
    connection.fd = -1;
    for (auto it = open_.begin(); it != open_.end(); ++it)
        if (&*it == &connection) {
            finished_.splice(finished_.end(), open_, it);
            return;
        }
}

RaiseRequests::Call::Call(RaiseRequests& requests) : requests_(requests) {
    if (requests_.calls_++ == 0) requests_.finished_.clear();
}

RaiseRequests::Call::~Call() { --requests_.calls_; }

}  // namespace ui

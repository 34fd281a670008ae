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
#include <optional>
#include <thread>

#include "platform/sys/fileDescriptor.h"
#include "platform/sys/fileIdentity.h"
#include "platform/sys/privateFolder.h"
#include "platform/ui/guardFiles.h"
#include "platform/ui/raiseRequests.h"

namespace ui {

namespace {

using Clock = std::chrono::steady_clock;

// The name of the folders of the program's own (see sys::openPrivateFolders).
constexpr char kOwnFolder[] = "tolvane-guard";
// How long a later start waits for the running editor's answer before it
// says that it waits.
constexpr auto kQuietWait = std::chrono::seconds(2);
// How often a later start tries again while the holder is not yet listening.
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// How long a start waits for a guard's folder's lock to clear a name (a
// start of ours holds it for an instant).
constexpr auto kClearingWait = std::chrono::seconds(10);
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

// One folder the guard may be kept in, and what this start holds there.
struct SingleInstance::Place {
    sys::PrivateFolder folder;
    sys::FileDescriptor lock;
    std::unique_ptr<RaiseRequests> requests;
    // Why the guard is not kept here; empty while it may be.
    std::string passedOver;
};

SingleInstance::SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, Options options)
    : onRaiseRequest_(std::move(onRaiseRequest)) {
    for (sys::PrivateFolder& folder : sys::openPrivateFolders(kOwnFolder, options.places))
        places_.push_back(Place{std::move(folder), sys::FileDescriptor(), nullptr, std::string()});
    if (places_.empty()) {
        problem_ = "no folder of this user's own could be had in " + options.places.runtime + ", " +
                   options.places.sharedTemp + " or " + options.places.home + "/.cache";
        return;
    }
    stem_ = guardFileStem(title, options.display.empty() ? currentDisplayName() : options.display);
    const Clearing clearing{Clock::now() + std::min<Clock::duration>(kClearingWait, options.answerWait),
                            options.beforeClearing};
    // The wait for the running editor begins when one is found.
    std::optional<Patience> patience;
    for (;;) {
        Place* const held = takeEveryPlace(clearing);
        if (!held) break;
        otherIsRunning_ = true;
        if (!patience) patience.emplace(options.answerWait, options.whileWaiting);
        if (askTheHolder(held->folder, stem_, *patience, &otherWasAsked_) != Reach::notYet || patience->over())
            return;
        // The holder does not listen yet, or it has just ended and the lock
        // is free again: try both again.
        std::this_thread::sleep_for(kRetryPause);
    }
    otherIsRunning_ = false;
    if (holdsAPlace() && options.afterTaking) options.afterTaking();
    for (Place& place : places_)
        if (place.lock) listen(place);
    if (!holdsAPlace()) problem_ = whyPassedOver();
}

bool SingleInstance::holdsAPlace() const {
    return std::any_of(places_.begin(), places_.end(), [](const Place& place) { return place.lock.isOpen(); });
}

std::string SingleInstance::whyPassedOver() const {
    std::string why;
    for (const Place& place : places_)
        if (!place.passedOver.empty()) why += (why.empty() ? "" : "; ") + place.passedOver;
    return why;
}

SingleInstance::Place* SingleInstance::takeEveryPlace(const Clearing& clearing) {
    for (Place& place : places_) {
        if (!place.passedOver.empty()) continue;
        if (take(place, clearing) != Taken::byAnother) continue;
        for (Place& taken : places_) taken.lock = sys::FileDescriptor();
        return &place;
    }
    return nullptr;
}

SingleInstance::Taken SingleInstance::take(Place& place, const Clearing& clearing) {
    const int folder = place.folder.fd();
    const std::string lockName = stem_ + ".lock";
    // A folder at the socket's name would keep the editor from being
    // reached here; anything else there the holder replaces.
    if (!clearName(folder, place.folder.path(), stem_ + ".socket", isNoFolder, clearing, &place.passedOver))
        return Taken::passedOver;
    for (;;) {
        sys::FileDescriptor lock(openOwnLockFile(folder, place.folder.path(), lockName, clearing, &place.passedOver));
        if (!lock) return Taken::passedOver;
        if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) return Taken::byAnother;
            place.passedOver = "the lock " + place.folder.path() + "/" + lockName + " could not be taken: " +
                               std::strerror(errno);
            return Taken::passedOver;
        }
        // A lock on a file that has lost its name holds nobody back.
        if (sys::nameLeadsTo(folder, lockName, lock.get())) {
            place.lock = std::move(lock);
            return Taken::yes;
        }
        if (Clock::now() >= clearing.deadline) {
            place.passedOver = "the lock file " + place.folder.path() + "/" + lockName + " kept losing its name";
            return Taken::passedOver;
        }
    }
}

SingleInstance::~SingleInstance() {
    for (Place& place : places_) {
        // The socket goes while the lock is still held: only the holder touches it.
        if (!place.requests) continue;
        place.requests.reset();
        unlinkat(place.folder.fd(), (stem_ + ".socket").c_str(), 0);
    }
}

bool SingleInstance::listening() const {
    return std::any_of(places_.begin(), places_.end(),
                       [](const Place& place) { return place.requests && place.requests->watched(); });
}

std::string SingleInstance::setupNotice(const std::string& program) const {
    if (!problem_.empty())
        return program + " could not set up its guard against a second editor on this display (" + problem_ +
               "); it runs without it.";
    // A later start runs no editor: it tells only of the one that runs.
    const std::string passedOver = whyPassedOver();
    if (passedOver.empty() || otherIsRunning_) return {};
    std::string keptIn;
    for (const Place& place : places_)
        if (place.lock) keptIn += (keptIn.empty() ? "" : ", ") + place.folder.path();
    return program + " keeps its guard against a second editor on this display in " + keptIn + " only (" +
           passedOver + ").";
}

void SingleInstance::fail(const std::string& what) { problem_ = what + ": " + std::strerror(errno); }

std::string SingleInstance::laterStartNotice(const std::string& program) const {
    if (!otherIsRunning_) return {};
    if (otherWasAsked_) return program + " is already running on this display: brought it to the front.";
    return program + " is already running on this display (it is still starting).";
}

void SingleInstance::listen(Place& place) {
    const std::string name = stem_ + ".socket";
    const std::string path = place.folder.path() + "/" + name;
    // A place the editor cannot be reached in is let go, so that a later
    // start goes on to one where it can.
    const auto passOver = [&](const std::string& why) {
        place.passedOver = why;
        place.lock = sys::FileDescriptor();
    };
    // The lock is held: a socket file there is one an editor that died left.
    const Clearing clearing{Clock::now() + kClearingWait, {}};
    if (!clearName(place.folder.fd(), place.folder.path(), name, [](const struct stat&) { return false; }, clearing,
                   &place.passedOver))
        return passOver(place.passedOver);
    sockaddr_un address;
    const socklen_t size = socketAddress(place.folder, name, &address);
    sys::FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd || bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0 || ::listen(fd.get(), 16) != 0)
        return passOver("the socket " + path + " could not be made: " + std::strerror(errno));
    // Cleaners leave it as they leave the lock file.
    fchmodat(place.folder.fd(), name.c_str(), kGuardFileMode, 0);
    place.requests = std::make_unique<RaiseRequests>(fd.release(), onRaiseRequest_);
    if (!place.requests->watched()) fail("the event loop cannot watch the socket for later starts");
}

}  // namespace ui

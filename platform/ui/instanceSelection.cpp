#include "platform/ui/instanceSelection.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/utils.h>

// After wx: Xlib's macros (None, Status, Bool) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace ui {

namespace {

// How often a start looks again when the selection changed hands under it
// (an owner that ended as it was asked, a claim the server turned down for
// its time); each round means some other start or editor moved on.
constexpr int kMostRounds = 50;
// The type of the request a later start sends the owner's window, and of
// the editor's answer to the start's window once it came forward.
constexpr char kRaiseRequest[] = "_TOLVANE_BRING_FORWARD";
constexpr char kRaiseAnswer[] = "_TOLVANE_CAME_FORWARD";
// Set on an editor's window from its claim until its engine has started.
constexpr char kStarting[] = "_TOLVANE_STARTING";
// The screen the claim is made on, whichever screen the display's name
// picks: one editor per display, not per screen.
constexpr int kClaimScreen = 0;

// The first error the server reported on a display while it was caught;
// Xlib's handler is one for the whole process, so it is set only around
// the requests that may fail, and put back at once.
int caughtError = 0;
int catchError(Display*, XErrorEvent* error) {
    if (!caughtError) caughtError = error->error_code;
    return 0;
}

// The errors the server gives for the requests sent while it lives.
class CaughtErrors {
public:
    explicit CaughtErrors(Display* display) : display_(display) {
        XSync(display_, False);
        caughtError = 0;
        previous_ = XSetErrorHandler(catchError);
    }
    ~CaughtErrors() { end(); }
    CaughtErrors(const CaughtErrors&) = delete;
    CaughtErrors& operator=(const CaughtErrors&) = delete;

    // Waits for the server's answers; the first error, or 0.
    int end() {
        if (previous_) {
            XSync(display_, False);
            XSetErrorHandler(previous_);
            previous_ = nullptr;
        }
        return caughtError;
    }

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// The text as a part of an atom's name: letters and digits kept, the rest '_'.
std::string namePart(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

// The name of the user `uid`, else the number.
std::string userName(uid_t uid) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return "with id " + std::to_string(uid);
}

// The client that made `window`, as the server's X-Resource extension
// tells its process; the process's user is what this system says of it.
std::string describeClient(Display* display, Window window) {
    pid_t pid = 0;
    int eventBase = 0, errorBase = 0;
    if (XResQueryExtension(display, &eventBase, &errorBase)) {
        XResClientIdSpec asked{window, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* ids = nullptr;
        // A server too old for client ids answers with an error.
        CaughtErrors errors(display);
        if (XResQueryClientIds(display, 1, &asked, &count, &ids) == Success) {
            for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
            XResClientIdsDestroy(count, ids);
        }
    }
    char windowText[32];
    std::snprintf(windowText, sizeof windowText, "0x%lx", window);
    if (pid <= 0)
        return "a client whose process the X server does not tell (its window " + std::string(windowText) + ")";
    std::string text = "process " + std::to_string(pid);
    struct stat process{};
    // A client on another machine or out of this one's sight has no entry.
    if (stat(("/proc/" + std::to_string(pid)).c_str(), &process) == 0)
        text += " of user " + userName(process.st_uid);
    else
        text += " (not one this system shows: another machine's, or another container's)";
    return text;
}

}  // namespace

unsigned long startupUserTime(const char* startupId) {
    if (!startupId) return 0;
    const char* time = std::strstr(startupId, "_TIME");
    if (!time) return 0;
    time += 5;
    char* end = nullptr;
    const unsigned long value = std::strtoul(time, &end, 10);
    // A timestamp is 32 bits; anything else after "_TIME" is no time.
    return end != time && *end == '\0' && std::isdigit(static_cast<unsigned char>(*time)) && value <= 0xFFFFFFFFul
               ? value
               : 0;
}

// The claim on one display: the connection, the owner window, and the
// event loop's watch on the connection while this start owns the selection.
class InstanceSelection::Claim : public wxEventLoopSourceHandler {
public:
    enum class Outcome { owned, otherAnswered, otherSilent, failed };

    Claim(Display* display, RaiseHandler onRaise, const Options& options)
        : display_(display),
          onRaise_(std::move(onRaise)),
          userTime_(options.userTime),
          answerWait_(options.answerWait),
          startingWait_(options.startingWait) {}
    ~Claim() override {
        delete source_;
        // Closing the connection destroys the window and frees the selection.
        XCloseDisplay(display_);
    }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

    // Makes the window and claims the selection `name`, or asks its owner
    // to come forward and waits for its answer; `*problem` says what
    // failed, `*holder` who held the claim and did not answer.
    Outcome claim(const std::string& name, const std::function<void()>& beforeClaiming, std::string* problem,
                  std::string* holder);
    bool owned() const { return owned_; }
    // Takes the owner's mark of an editor still starting off.
    void markStarted();
    // How long a later start waited for the owner's answer.
    std::chrono::milliseconds waited() const { return waited_; }

    void OnReadWaiting() override { handleEvents(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { handleEvents(); }

private:
    // What a later start heard from the owner it asked.
    enum class Heard { answer, ownerGone, nothing };

    Window root() const { return RootWindow(display_, kClaimScreen); }
    // The server's time now, from the change it reports for an empty
    // append to a property of the window (ICCCM's way to a timestamp).
    Time serverTime();
    // One look at the selection under a grab: claims it when free, else
    // watches its owner for its end and, when `ask`, asks it to come
    // forward. None when this start now owns it, the owner otherwise;
    // nothing when the round must be tried again.
    std::optional<Window> oneRound(Time now, bool ask);
    // Waits for the answer of the owner asked, and longer while it says it
    // is still starting.
    Heard awaitAnswer(Window owner);
    bool isStarting(Window owner);
    // Claims the selection again once the client that took it is gone.
    void claimAgain();
    // Tells the screen's clients that the selection has a new owner.
    void announce(Time time);
    void handleEvents();
    void answer(const XSelectionRequestEvent& request);
    // Tells a later start's window that the editor came forward.
    void tellCameForward(Window start);

    Display* display_;
    RaiseHandler onRaise_;
    Time userTime_;
    std::chrono::milliseconds answerWait_;
    std::chrono::milliseconds startingWait_;
    std::chrono::milliseconds waited_{0};
    Window window_ = 0;
    Atom starting_ = 0;
    Atom selection_ = 0;
    Atom raiseRequest_ = 0;
    Atom raiseAnswer_ = 0;
    Time claimed_ = 0;
    bool owned_ = false;
    // The client's window that took the selection from the editor, watched
    // for its end.
    Window taker_ = 0;
    wxEventLoopSource* source_ = nullptr;
};

InstanceSelection::Claim::Outcome InstanceSelection::Claim::claim(const std::string& name,
                                                                  const std::function<void()>& beforeClaiming,
                                                                  std::string* problem, std::string* holder) {
    // A child the editor starts must not keep its connection, and with it
    // the selection, alive after the editor has ended.
    fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
    selection_ = XInternAtom(display_, name.c_str(), False);
    raiseRequest_ = XInternAtom(display_, kRaiseRequest, False);
    raiseAnswer_ = XInternAtom(display_, kRaiseAnswer, False);
    starting_ = XInternAtom(display_, kStarting, False);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display_, root(), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            CWOverrideRedirect | CWEventMask, &attributes);
    // Marked before it can own the selection, so that no later start sees
    // it own it unmarked while it cannot answer yet.
    const long one = 1;
    XChangeProperty(display_, window_, starting_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&one), 1);
    if (beforeClaiming) beforeClaiming();
    for (int round = 0; round < kMostRounds; ++round) {
        const std::optional<Window> owner = oneRound(serverTime(), true);
        if (!owner) continue;
        if (*owner == None) {
            source_ = wxEventLoopBase::AddSourceForFD(ConnectionNumber(display_), this, wxEVENT_SOURCE_INPUT);
            if (!source_) *problem = "the event loop cannot watch the display for later starts";
            // Requests that came with the claim's answers are queued already.
            handleEvents();
            return Outcome::owned;
        }
        switch (awaitAnswer(*owner)) {
            case Heard::answer:
                return Outcome::otherAnswered;
            case Heard::ownerGone:
                continue;
            case Heard::nothing:
                // An owner that gave the selection to another client
                // meanwhile is not the one to name: that one is asked.
                if (XGetSelectionOwner(display_, selection_) != *owner) continue;
                *holder = describeClient(display_, *owner);
                return Outcome::otherSilent;
        }
    }
    *problem = "the selection " + name + " changed hands at each of " + std::to_string(kMostRounds) + " looks";
    return Outcome::failed;
}

Time InstanceSelection::Claim::serverTime() {
    XChangeProperty(display_, window_, selection_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display_, window_, PropertyChangeMask, &event);
    return event.xproperty.time;
}

std::optional<Window> InstanceSelection::Claim::oneRound(Time now, bool ask) {
    CaughtErrors errors(display_);
    XGrabServer(display_);
    Window owner = XGetSelectionOwner(display_, selection_);
    if (owner == None) {
        XSetSelectionOwner(display_, selection_, window_, now);
        owner = XGetSelectionOwner(display_, selection_);
        if (owner == window_) {
            XUngrabServer(display_);
            errors.end();
            claimed_ = now;
            owned_ = true;
            taker_ = 0;
            announce(now);
            return None;
        }
    }
    if (owner != None) {
        // Its end is heard as the destruction of its window, which the
        // server reports however its client ends.
        XSelectInput(display_, owner, StructureNotifyMask);
        if (ask) {
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = owner;
            request.xclient.message_type = raiseRequest_;
            request.xclient.format = 32;
            request.xclient.data.l[0] = static_cast<long>(userTime_ ? userTime_ : now);
            request.xclient.data.l[1] = static_cast<long>(selection_);
            request.xclient.data.l[2] = static_cast<long>(window_);
            XSendEvent(display_, owner, False, NoEventMask, &request);
        }
    }
    XUngrabServer(display_);
    // A claim the server turned down (its time before the selection's last
    // change: an editor that ended after this start took its time), or an
    // owner gone before the request reached it: look again.
    if (owner == None || errors.end() != 0) return std::nullopt;
    return owner;
}

void InstanceSelection::Claim::markStarted() {
    XDeleteProperty(display_, window_, starting_);
    XFlush(display_);
}

bool InstanceSelection::Claim::isStarting(Window owner) {
    CaughtErrors errors(display_);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display_, owner, starting_, 0, 1, False, AnyPropertyType, &type, &format,
                                         &count, &after, &data) == Success;
    if (data) XFree(data);
    return errors.end() == 0 && read && type != None;
}

InstanceSelection::Claim::Heard InstanceSelection::Claim::awaitAnswer(Window owner) {
    const auto began = std::chrono::steady_clock::now();
    auto deadline = began + answerWait_;
    for (;;) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == raiseAnswer_ &&
                event.xclient.window == window_ && static_cast<Atom>(event.xclient.data.l[1]) == selection_)
                return Heard::answer;
            if (event.type == DestroyNotify && event.xdestroywindow.window == owner) return Heard::ownerGone;
        }
        const auto now = std::chrono::steady_clock::now();
        waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - began);
        if (now >= deadline && deadline < began + startingWait_ && isStarting(owner)) {
            deadline = std::min(now + answerWait_, began + startingWait_);
            // The look may have read the answer off the connection.
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) return Heard::nothing;
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()) + 1);
    }
}

void InstanceSelection::Claim::claimAgain() {
    for (int round = 0; round < kMostRounds; ++round) {
        const std::optional<Window> owner = oneRound(serverTime(), false);
        if (!owner) continue;
        // Owned again, or the new owner watched until it goes.
        taker_ = *owner;
        return;
    }
}

void InstanceSelection::Claim::announce(Time time) {
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root();
    manager.xclient.message_type = XInternAtom(display_, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = static_cast<long>(time);
    manager.xclient.data.l[1] = static_cast<long>(selection_);
    manager.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display_, root(), False, StructureNotifyMask, &manager);
    XFlush(display_);
}

void InstanceSelection::Claim::handleEvents() {
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == raiseRequest_ &&
            event.xclient.window == window_ && static_cast<Atom>(event.xclient.data.l[1]) == selection_) {
            if (onRaise_) onRaise_(static_cast<unsigned long>(event.xclient.data.l[0]) & 0xFFFFFFFFul);
            tellCameForward(static_cast<Window>(event.xclient.data.l[2]));
        } else if (event.type == SelectionRequest) {
            answer(event.xselectionrequest);
        } else if (event.type == SelectionClear && event.xselectionclear.selection == selection_) {
            // Another client took the selection: later starts now ask it,
            // and the editor takes the selection back once it is gone.
            owned_ = false;
            claimAgain();
        } else if (event.type == DestroyNotify && taker_ && event.xdestroywindow.window == taker_) {
            claimAgain();
        }
    }
}

void InstanceSelection::Claim::answer(const XSelectionRequestEvent& request) {
    // The targets every selection owner converts to (ICCCM 2.6.2 less
    // MULTIPLE, which is refused like any other).
    const Atom targets = XInternAtom(display_, "TARGETS", False);
    const Atom timestamp = XInternAtom(display_, "TIMESTAMP", False);
    // An obsolete requestor names no property: the target's name is used.
    Atom property = request.property == None ? request.target : request.property;
    CaughtErrors errors(display_);
    if (request.selection != selection_ || !owned_ || (request.time != CurrentTime && request.time < claimed_)) {
        property = None;
    } else if (request.target == targets) {
        const long list[] = {static_cast<long>(targets), static_cast<long>(timestamp)};
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 2);
    } else if (request.target == timestamp) {
        const long time = static_cast<long>(claimed_);
        XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    } else {
        property = None;
    }
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    // A requestor that has gone is no fault of the editor's.
    XSendEvent(display_, request.requestor, False, NoEventMask, &notify);
}

void InstanceSelection::Claim::tellCameForward(Window start) {
    if (start == None) return;
    XEvent answer{};
    answer.xclient.type = ClientMessage;
    answer.xclient.window = start;
    answer.xclient.message_type = raiseAnswer_;
    answer.xclient.format = 32;
    answer.xclient.data.l[1] = static_cast<long>(selection_);
    // A start that has gone is no fault of the editor's.
    CaughtErrors errors(display_);
    XSendEvent(display_, start, False, NoEventMask, &answer);
}

InstanceSelection::InstanceSelection(const std::string& title, RaiseHandler onRaise, Options options) {
    // The display the toolkit opened, however it was named to it.
    std::string name;
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type == wxDisplayX11 && info.dpy) name = DisplayString(static_cast<Display*>(info.dpy));
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) {
        const char* variable = std::getenv("DISPLAY");
        problem_ = "the X display \"" + (name.empty() ? std::string(variable ? variable : "") : name) +
                   "\" could not be opened";
        return;
    }
    claim_ = std::make_unique<Claim>(display, std::move(onRaise), options);
    const std::string selection = "_TOLVANE_" + namePart(title) + "_U" + std::to_string(geteuid());
    switch (claim_->claim(selection, options.beforeClaiming, &problem_, &silentHolder_)) {
        case Claim::Outcome::owned:
            break;
        case Claim::Outcome::otherAnswered:
            otherAnswered_ = true;
            otherIsRunning_ = true;
            claim_.reset();
            break;
        case Claim::Outcome::otherSilent:
            otherIsRunning_ = true;
            waited_ = claim_->waited();
            claim_.reset();
            break;
        case Claim::Outcome::failed:
            claim_.reset();
            break;
    }
}

InstanceSelection::~InstanceSelection() = default;

bool InstanceSelection::owned() const { return claim_ && claim_->owned(); }

void InstanceSelection::letGo() { claim_.reset(); }

void InstanceSelection::started() {
    if (claim_) claim_->markStarted();
}

std::string InstanceSelection::laterStartNotice(const std::string& program) const {
    if (!otherIsRunning_) return {};
    if (otherAnswered_) return program + " is already running on this display: asked it to come to the front.";
    return program + " did not start: its claim on this display is held by " + silentHolder_ +
           ", which was asked to come to the front and did not answer within " +
           std::to_string((waited_.count() + 500) / 1000) +
           " seconds. If that is an editor that is stopped or does not respond, end it; if it is no editor, end "
           "that client or ask its user to. Then start " +
           program + " again.";
}

std::string InstanceSelection::setupNotice(const std::string& program) const {
    if (problem_.empty()) return {};
    return program + " could not set up its guard against a second editor on this display (" + problem_ + ").";
}

}  // namespace ui

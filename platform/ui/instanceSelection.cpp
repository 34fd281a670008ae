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
#include <X11/extensions/Xfixes.h>

#include "platform/ui/localProcess.h"
#include "platform/ui/windowClient.h"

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
// How often a later start that waits looks at the editor's process and
// tells its caller that it still waits.
constexpr std::chrono::milliseconds kLookEvery{100};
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

// The process `pid` as a notice names it: its id and, where this system
// shows it, its user.
std::string describeProcess(pid_t pid, const LocalProcess& process) {
    std::string text = "process " + std::to_string(pid);
    // A client on another machine or out of this one's sight has no entry.
    if (process.exists) return text + " of user " + userName(process.user);
    return text + " (not one this system shows: another machine's, or another container's)";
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
    enum class Outcome { owned, otherAnswered, otherSilent, gaveUp, failed };

    Claim(Display* display, RaiseHandler onRaise, const Options& options)
        : display_(display),
          onRaise_(std::move(onRaise)),
          options_(options) {}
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
    Outcome claim(const std::string& name, std::string* problem, ClaimHolder* holder);
    bool owned() const { return owned_; }
    // Takes the owner's mark of an editor still starting off.
    void markStarted();
    // How long a later start waited for the owner's answer.
    std::chrono::milliseconds waited() const { return waited_; }

    void OnReadWaiting() override { handleEvents(); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override { handleEvents(); }

private:
    using Clock = std::chrono::steady_clock;
    // What a later start heard from the owner it asked.
    enum class Heard { answer, ownerChanged, nothing, gaveUp };

    Window root() const { return RootWindow(display_, kClaimScreen); }
    // The server's time now, from the change it reports for an empty
    // append to a property of the window (ICCCM's way to a timestamp).
    Time serverTime();
    // Has the server tell this connection of every change of the
    // selection's owner; false when it cannot (no XFixes).
    bool watchOwner();
    // Whether `event` tells of the selection changing hands away from
    // `owner` (None: any change at all).
    bool ownerChanged(const XEvent& event, Window owner) const;
    // One look at the selection under a grab. Claims it when it is free,
    // and, when `keeping` (the editor holding on to its claim), also when
    // a window no client made owns it; else, when not `keeping`, asks its
    // owner to come forward. None when this start owns it, the owner
    // otherwise; nothing when the round must be tried again.
    std::optional<Window> oneRound(Time now, bool keeping);
    // Waits for the answer of the owner asked: a short while, and as long
    // as it is an editor of the user's at work (see the header).
    Heard awaitAnswer(Window owner, ClaimHolder* holder);
    bool isStarting(Window owner);
    // Claims the selection again where another client left it free.
    void keepClaim();
    // Tells the screen's clients that the selection has a new owner.
    void announce(Time time);
    void handleEvents();
    void answer(const XSelectionRequestEvent& request);
    // Tells a later start's window that the editor came forward; false
    // when the server could not deliver it (the start has gone).
    bool tellCameForward(Window start);

    Display* display_;
    RaiseHandler onRaise_;
    Options options_;
    std::chrono::milliseconds waited_{0};
    Window window_ = 0;
    Atom starting_ = 0;
    Atom selection_ = 0;
    Atom raiseRequest_ = 0;
    Atom raiseAnswer_ = 0;
    // The first event number of the XFixes extension; -1 without it.
    int fixesEvents_ = -1;
    Time claimed_ = 0;
    bool owned_ = false;
    wxEventLoopSource* source_ = nullptr;
};

InstanceSelection::Claim::Outcome InstanceSelection::Claim::claim(const std::string& name, std::string* problem,
                                                                  ClaimHolder* holder) {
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
    // Watched before the first look, so no change after it goes unseen.
    const bool watching = watchOwner();
    if (options_.beforeClaiming) options_.beforeClaiming();
    for (int round = 0; round < kMostRounds; ++round) {
        const std::optional<Window> owner = oneRound(serverTime(), false);
        if (!owner) continue;
        if (*owner == None) {
            source_ = wxEventLoopBase::AddSourceForFD(ConnectionNumber(display_), this, wxEVENT_SOURCE_INPUT);
            if (!source_) *problem = "the event loop cannot watch the display for later starts";
            if (!watching)
                *problem = "the X server has no XFixes extension, so the editor cannot take its claim back "
                           "from another client";
            // Requests that came with the claim's answers are queued already.
            handleEvents();
            return Outcome::owned;
        }
        switch (awaitAnswer(*owner, holder)) {
            case Heard::answer:
                return Outcome::otherAnswered;
            case Heard::ownerChanged:
                continue;
            case Heard::gaveUp:
                return Outcome::gaveUp;
            case Heard::nothing:
                // An owner that gave the selection to another client
                // meanwhile is not the one to name: that one is asked.
                if (XGetSelectionOwner(display_, selection_) != *owner) continue;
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

bool InstanceSelection::Claim::watchOwner() {
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display_, &eventBase, &errorBase)) return false;
    // Selection events came with the extension's first version, which a
    // client must ask for before it uses any.
    int major = 1, minor = 0;
    XFixesQueryVersion(display_, &major, &minor);
    fixesEvents_ = eventBase;
    XFixesSelectSelectionInput(display_, window_, selection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    return true;
}

bool InstanceSelection::Claim::ownerChanged(const XEvent& event, Window owner) const {
    if (fixesEvents_ < 0 || event.type != fixesEvents_ + XFixesSelectionNotify) return false;
    const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notice.selection != selection_) return false;
    // A window destroyed or a client gone leaves the selection free.
    return notice.subtype != XFixesSetSelectionOwnerNotify || notice.owner != owner;
}

std::optional<Window> InstanceSelection::Claim::oneRound(Time now, bool keeping) {
    CaughtErrors errors(display_);
    XGrabServer(display_);
    Window owner = XGetSelectionOwner(display_, selection_);
    bool claimedNow = false;
    // A root window owns it only where a client put it, and answers no
    // one: the editor takes its claim back from it as from no owner. A
    // start leaves it, to name it.
    if (owner != window_ &&
        (owner == None || (keeping && whoMadeWindow(display_, owner).maker != WindowClient::Maker::client))) {
        XSetSelectionOwner(display_, selection_, window_, now);
        owner = XGetSelectionOwner(display_, selection_);
        claimedNow = owner == window_;
    }
    if (!keeping && owner != None && owner != window_) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = owner;
        request.xclient.message_type = raiseRequest_;
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(options_.userTime ? options_.userTime : now);
        request.xclient.data.l[1] = static_cast<long>(selection_);
        request.xclient.data.l[2] = static_cast<long>(window_);
        XSendEvent(display_, owner, False, NoEventMask, &request);
    }
    XUngrabServer(display_);
    const int error = errors.end();
    if (owner == window_) {
        owned_ = true;
        if (claimedNow) {
            claimed_ = now;
            announce(now);
        }
        return Window{None};
    }
    owned_ = false;
    // A claim the server turned down (its time before the selection's last
    // change: an editor that ended after this start took its time), or an
    // owner gone before the request reached it: look again.
    if (owner == None || error != 0) return std::nullopt;
    return owner;
}

void InstanceSelection::Claim::markStarted() {
    XDeleteProperty(display_, window_, starting_);
    // Sending the request reads what has come in on the connection into
    // Xlib's queue, and the event loop watches the socket, not the queue:
    // a later start's request read in here (beside the server's word of
    // this very change, on a busy machine) would wait there unanswered
    // until some other event came, which none may. So the queue is
    // emptied here, as after every call made outside the loop's watch.
    handleEvents();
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

InstanceSelection::Claim::Heard InstanceSelection::Claim::awaitAnswer(Window owner, ClaimHolder* holder) {
    const auto began = Clock::now();
    const WindowClient client = whoMadeWindow(display_, owner);
    const pid_t pid = client.maker == WindowClient::Maker::client ? client.pid : 0;
    const LocalProcess process = lookAtProcess(pid);
    // Only an editor of this user's on this machine is waited for past the
    // short wait: its mark and its silence mean it is at work. Any other
    // client can set the mark, and its silence means nothing.
    const bool editor = process.exists && process.isThisProgram && process.user == geteuid();
    StoppedWatch watch(pid);
    for (;;) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && event.xclient.message_type == raiseAnswer_ &&
                event.xclient.window == window_ && static_cast<Atom>(event.xclient.data.l[1]) == selection_)
                return Heard::answer;
            if (ownerChanged(event, owner)) return Heard::ownerChanged;
        }
        const auto now = Clock::now();
        waited_ = std::chrono::duration_cast<std::chrono::milliseconds>(now - began);
        if (editor) watch.look(now);
        const bool stopped = editor && watch.stoppedFor(options_.answerWait);
        const bool starting = editor && !stopped && waited_ < options_.startingWait && isStarting(owner);
        const bool late = editor && !stopped && !starting && waited_ < options_.livePatience;
        if (starting || (late && waited_ >= options_.answerWait)) {
            if (options_.whileWaiting && !options_.whileWaiting(LaterStartWait{starting, pid, waited_})) {
                *holder = {ClaimHolder::Kind::waitedFor, describeProcess(pid, process), pid};
                return Heard::gaveUp;
            }
        } else if (waited_ >= options_.answerWait) {
            if (editor)
                *holder = {stopped ? ClaimHolder::Kind::stoppedEditor : ClaimHolder::Kind::silentEditor,
                           describeProcess(pid, process), pid};
            else if (client.maker == WindowClient::Maker::server)
                *holder = {ClaimHolder::Kind::rootWindow, {}, 0};
            else if (pid <= 0)
                *holder = {ClaimHolder::Kind::unnamedClient, {}, 0};
            else
                *holder = {ClaimHolder::Kind::client, describeProcess(pid, process), pid};
            return Heard::nothing;
        }
        // The look at the mark may have read events off the connection.
        if (XQLength(display_) > 0) continue;
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(kLookEvery.count()));
    }
}

void InstanceSelection::Claim::keepClaim() {
    for (int round = 0; round < kMostRounds; ++round)
        // Owned again, or left to a client that took it with a window of
        // its own, until the server says that it went.
        if (oneRound(serverTime(), true)) return;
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
            const auto start = static_cast<Window>(event.xclient.data.l[2]);
            const unsigned long userTime = static_cast<unsigned long>(event.xclient.data.l[0]) & 0xFFFFFFFFul;
            // On the standard error, so a start that waited in vain can be
            // told from an editor that never heard it.
            std::fprintf(stderr, "the single-editor guard heard a later start (its window 0x%lx, user time %lu)\n",
                         start, userTime);
            if (onRaise_) onRaise_(userTime);
            std::fprintf(stderr, "the single-editor guard %s the later start (its window 0x%lx)\n",
                         tellCameForward(start) ? "answered" : "could not answer", start);
            std::fflush(stderr);
        } else if (event.type == SelectionRequest) {
            answer(event.xselectionrequest);
        } else if (event.type == SelectionClear && event.xselectionclear.selection == selection_) {
            // Another client took the selection: later starts now ask it.
            // The owner's change that comes with it says whether the
            // editor takes it back.
            owned_ = false;
        } else if (ownerChanged(event, window_)) {
            keepClaim();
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

bool InstanceSelection::Claim::tellCameForward(Window start) {
    if (start == None) return false;
    XEvent answer{};
    answer.xclient.type = ClientMessage;
    answer.xclient.window = start;
    answer.xclient.message_type = raiseAnswer_;
    answer.xclient.format = 32;
    answer.xclient.data.l[1] = static_cast<long>(selection_);
    // A start that has gone is no fault of the editor's.
    CaughtErrors errors(display_);
    XSendEvent(display_, start, False, NoEventMask, &answer);
    return errors.end() == 0;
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
    switch (claim_->claim(selection, &problem_, &holder_)) {
        case Claim::Outcome::owned:
            break;
        case Claim::Outcome::otherAnswered:
            otherAnswered_ = true;
            otherIsRunning_ = true;
            claim_.reset();
            break;
        case Claim::Outcome::otherSilent:
        case Claim::Outcome::gaveUp:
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
    const std::string seconds = std::to_string((waited_.count() + 500) / 1000) + " seconds";
    const std::string didNotStart = program + " did not start: ";
    const std::string again = " Then start " + program + " again.";
    switch (holder_.kind) {
        case ClaimHolder::Kind::waitedFor:
            return didNotStart + "stopped waiting for the " + program + " already running on this display (" +
                   holder_.who + "), which had not answered within " + seconds + ".";
        case ClaimHolder::Kind::stoppedEditor:
            return didNotStart + "its claim on this display is held by " + holder_.who + ", a " + program +
                   " that is stopped and cannot answer. Continue it (kill -CONT " + std::to_string(holder_.pid) +
                   ") or end it." + again;
        case ClaimHolder::Kind::silentEditor:
            return didNotStart + "its claim on this display is held by " + holder_.who + ", a " + program +
                   " that runs but did not answer within " + seconds + ". If it does not respond, end it." +
                   again;
        case ClaimHolder::Kind::rootWindow:
            return didNotStart + "another client of this display took its claim on the display and gave it to "
                                 "the display's root window, which cannot answer. End the program that took it "
                                 "(or the session it runs in)." +
                   again;
        case ClaimHolder::Kind::unnamedClient:
            return didNotStart + "another client of this display took its claim on the display (the X server "
                                 "does not tell its process) and did not answer within " +
                   seconds + ". End the program that took it (or the session it runs in)." + again;
        case ClaimHolder::Kind::client:
            break;
    }
    return didNotStart + "its claim on this display is held by " + holder_.who +
           ", which was asked to come to the front and did not answer within " + seconds +
           ". If that is an editor that is stopped or does not respond, end it; if it is no editor, end "
           "that client or ask its user to." +
           again;
}

std::string InstanceSelection::waitingNotice(const std::string& program, const LaterStartWait& wait) {
    return program + " is already running on this display (process " + std::to_string(wait.pid) + ") and " +
           (wait.starting ? "is still starting" : "has not answered yet") + ": waiting for it to come to the front.";
}

std::string InstanceSelection::setupNotice(const std::string& program) const {
    if (problem_.empty()) return {};
    return program + " could not set up its guard against a second editor on this display (" + problem_ + ").";
}

}  // namespace ui

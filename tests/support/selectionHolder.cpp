/*
 * Two ways for a test to hold an X selection without answering for it. SelectionTaker does it on a
 * connection in this process. SelectionHolder forks a child that drops to nobody, builds a
 * SelectionTaker there and reports over one pipe whether it owns the selection. The child then
 * holds it until the parent closes the other pipe.
 */
#include "tests/support/selectionHolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/otherUser.h"
#include "tests/support/patience.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

SelectionTaker::SelectionTaker(const std::string& display, const std::string& selection, bool markStarting)
    : display_(XOpenDisplay(display.c_str())) {
    // Without a display every member stays inert: owns and messaged give false, letGo and
    // giveToRoot do nothing.
    if (!display_) return;
    // A 1x1 window, never mapped, that serves only as the owner and as the target of client
    // messages.
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    if (markStarting) {
        const long one = 1;
        XChangeProperty(display_, window_, XInternAtom(display_, "_TOLVANE_STARTING", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&one), 1);
    }
    selection_ = XInternAtom(display_, selection.c_str(), False);
    XSetSelectionOwner(display_, selection_, window_, CurrentTime);
    // Flushed so the claim has reached the server before owns() is first asked.
    XSync(display_, False);
}

SelectionTaker::~SelectionTaker() {
    if (display_) XCloseDisplay(display_);
}

bool SelectionTaker::owns() const { return display_ && XGetSelectionOwner(display_, selection_) == window_; }

bool SelectionTaker::messaged() {
    XEvent event;
    return display_ && XCheckTypedWindowEvent(display_, window_, ClientMessage, &event);
}

void SelectionTaker::letGo() {
    if (!display_) return;
    XSetSelectionOwner(display_, selection_, None, CurrentTime);
    XSync(display_, False);
}

void SelectionTaker::giveToRoot() {
    if (!display_) return;
    XSetSelectionOwner(display_, selection_, DefaultRootWindow(display_), CurrentTime);
    XSync(display_, False);
}

namespace {

// In the child: takes the selection as nobody and says whether it has it
// ('h' or 'f'), then waits for its input to close.
[[noreturn]] void hold(const std::string& display, const std::string& selection, bool markStarting, int toParent,
                       int fromParent) {
    const char refused = 'f';
    if (!becomeNobody()) ::_exit(::write(toParent, &refused, 1) == 1 ? 1 : 2);
    // Never destroyed: its connection ends with the process.
    const SelectionTaker taker(display, selection, markStarting);
    const char said = taker.owns() ? 'h' : 'f';
    if (::write(toParent, &said, 1) != 1) ::_exit(1);
    char rest = 0;
    // Reads until the parent closes its end (0) or an error; _exit then ends the connection and
    // the selection with it.
    while (::read(fromParent, &rest, 1) > 0) {
    }
    ::_exit(0);
}

}  // namespace

SelectionHolder::SelectionHolder(const std::string& display, const std::string& selection, bool markStarting) {
    int toParent[2];
    int toChild[2];
    // O_CLOEXEC keeps these ends out of any program later exec'd.
    if (::pipe2(toParent, O_CLOEXEC) != 0) return;
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        ::close(toParent[0]);
        ::close(toParent[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(toParent[0]);
        ::close(toChild[1]);
        hold(display, selection, markStarting, toParent[1], toChild[0]);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    toChild_ = toChild[1];
    pollfd readable{toParent[0], POLLIN, 0};
    char said = 0;
    // Held only on an 'h' within kPatienceMs; an 'f', a closed pipe, a timeout or a failed fork
    // leave it false.
    held_ = pid_ > 0 && ::poll(&readable, 1, kPatienceMs) == 1 && ::read(toParent[0], &said, 1) == 1 && said == 'h';
    ::close(toParent[0]);
}

SelectionHolder::~SelectionHolder() {
    // Closing this ends the child's read loop, so the waitpid below returns once the child exits.
    if (toChild_ >= 0) ::close(toChild_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

}  // namespace testsupport

// One running instance per user and display: the program's single-instance
// guard. One desktop shows one editor; an editor open on another display
// (another X server, or a remote one) is another desktop's and blocks nothing
// here.
//
// Who runs is what the kernel says, and only this user can hold it: an
// exclusive flock on a lock file, named by the title and the display, in
// each folder only this user may enter (sys::openPrivateFolders). A start
// takes the lock in every such folder, always in the same order, and runs
// as the editor only when it holds them all; a lock another process holds
// makes it a later start of that editor. So two starts that see different
// folders (one made, removed, read-only or opened to others between them)
// meet in a folder both see, and of two starts at the same instant the
// kernel gives the locks to exactly one, as locks taken in one order
// always do. The kernel drops a lock with its holder however that ends (an
// exit, a crash, kill -9); the file left behind blocks nothing. A file lock
// is the file's, not a network namespace's: a start in a sandbox of its own
// network meets the same lock. No other user can enter the folders, so no
// name another user binds or holds can stop a start or pass for the editor.
//
// The lock file must be this user's own: one that is not (another user's,
// made while the folder was open to others; a link; anything but a plain
// file with one name) is removed from the folder and a new one made, so
// nothing another user left can pass for a running editor; see guardFiles.h
// for how two starts that both remove it agree. Its mode has the sticky
// bit, which tells the cleaners of the runtime folder and of /tmp to leave
// it. A name that cannot be cleared (another user's folder that is not
// empty, at the lock's name or the socket's) leaves that folder out: the
// guard is kept in the others, and the notice says so.
//
// A Unix socket beside each lock (made by the holder, which alone may
// replace one left by an editor that died) is the channel to the running
// editor. A later start sends "raise" through the one beside the lock it
// found held and waits for the answer "raised", which the editor gives once
// it has called its raise handler from its event loop (whichever loop runs:
// the main window's or a message box's; see RaiseRequests). An editor still
// starting is not yet listening or not yet in its loop, and on a busy
// machine that lasts a while: a later start waits up to a minute for the
// answer (saying, after a moment, that it waits), then says the editor is
// still starting; its request is served as soon as that loop runs. When no
// private folder, lock file or socket can be had the start goes on
// unguarded (refusing every start would be worse than allowing two) and
// setupProblem() says what failed, for the program to tell.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/privateFolder.h"

namespace ui {

class RaiseRequests;
struct Clearing;

// The display a program runs on, as the guard names it: $DISPLAY (see
// sameDisplayName), else $WAYLAND_DISPLAY, else empty.
std::string currentDisplayName();
// One name for each spelling of one X display: the screen number goes
// (":0.1" is ":0"), the local host's "unix" and the "unix/" protocol go
// ("unix:0" and "unix/:0" are ":0"), and leading zeros of the number go.
// The "unix/" protocol reaches the local server's socket whatever host it
// names, so "unix/localhost:0" is ":0" too. "localhost:10" stays apart: it
// is a TCP display, as often as not another server (ssh forwards a display
// there while a local server may hold :10).
// A name without a display number (a Wayland socket) is kept as it is.
std::string sameDisplayName(const std::string& display);
// The stem of the guard's files (<stem>.lock, <stem>.socket) in the private
// folder, for `title` on `display`.
std::string guardFileStem(const std::string& title, const std::string& display);

// How a start takes the guard.
struct SingleInstanceOptions {
    // The display (empty: the display the program runs on).
    std::string display;
    // Where the private folders may be (this user's places by default).
    sys::PrivateFolderPlaces places = sys::PrivateFolderPlaces::ofThisUser();
    // Runs once this start holds the guard and before it listens: a test
    // holds a start there to play two starts at the same instant.
    std::function<void()> afterTaking;
    // Runs once in a later start whose answer has not come within a
    // moment, so it can say that it waits.
    std::function<void()> whileWaiting;
    // How long a later start waits for the running editor's answer.
    std::chrono::milliseconds answerWait = std::chrono::minutes(1);
    // Runs in a start that found a name in a guard's folder holding what
    // must go, before it clears the name: a test holds a start there to
    // play one slowed down.
    std::function<void()> beforeClearing;
};

class SingleInstance {
public:
    using Options = SingleInstanceOptions;

    // Takes the guard for `title`. `onRaiseRequest` runs in the first
    // instance each time a later start asks it to come to the front.
    SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, Options options = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process of this user held the guard when this one
    // was made; that process has been asked to come to the front.
    bool otherIsRunning() const { return otherIsRunning_; }
    // Whether that process answered that it came to the front (false while
    // it is still starting: not yet listening, or not yet in its loop).
    bool otherWasAsked() const { return otherWasAsked_; }
    // Whether this instance holds the guard and takes requests (false for a
    // later start, or when no lock or socket could be made).
    bool listening() const;
    // What kept this start from setting up the guard (it runs unguarded, or
    // cannot be brought forward); empty when nothing did.
    const std::string& setupProblem() const { return problem_; }

    // What a later start tells the user on its terminal about the instance
    // that runs, naming the program `program`; empty when this start holds
    // the guard or runs unguarded.
    std::string laterStartNotice(const std::string& program) const;
    // What a start that could not set up the guard, or keeps it in fewer
    // folders than it might, tells the user (on its terminal and in its log)
    // before it runs; empty when nothing failed, and in a later start.
    std::string setupNotice(const std::string& program) const;

private:
    struct Place;
    enum class Taken { yes, byAnother, passedOver };

    // Takes the lock in every place not passed over, in their order; the
    // place whose lock another process holds (every lock taken is let go
    // then), or null.
    Place* takeEveryPlace(const Clearing& clearing);
    Taken take(Place& place, const Clearing& clearing);
    void listen(Place& place);
    bool holdsAPlace() const;
    // Why places were passed over, one after another; empty when none was.
    std::string whyPassedOver() const;
    // Records what failed, with the system's reason.
    void fail(const std::string& what);

    std::function<void()> onRaiseRequest_;
    std::vector<Place> places_;
    std::string stem_;
    bool otherIsRunning_ = false;
    bool otherWasAsked_ = false;
    std::string problem_;
};

}  // namespace ui

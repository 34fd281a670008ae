// One running instance per user and display: the program's single-instance
// guard. One desktop shows one editor; an editor open on another display
// (another X server, or a remote one) is another desktop's and blocks nothing
// here.
//
// Who runs is what the kernel says, and only this user can hold it: an
// exclusive flock on a lock file, named by the title and the display, in a
// folder only this user may enter (sys::PrivateFolder). Of two starts at the
// same instant the kernel gives the lock to exactly one, and drops it with
// its holder however that ends (an exit, a crash, kill -9); the file left
// behind blocks nothing. A file lock is the file's, not a network
// namespace's: a start in a sandbox of its own network meets the same lock.
// No other user can enter the folder, so no name another user binds or
// holds can stop a start or pass for the editor.
//
// The lock file must be this user's own: one that is not (another user's,
// made while the folder was open to others; a link; anything but a plain
// file) is removed from the folder and a new one made, so nothing another
// user left can pass for a running editor. It carries the sticky bit, which
// tells the cleaners of the runtime folder and of /tmp to leave it: a lock
// file removed under a running editor would let the next start take a
// second one.
//
// A Unix socket beside the lock (made by the holder, which alone may
// replace one left by an editor that died) is the channel to the running
// editor. A later start sends "raise" and waits for the answer "raised",
// which the editor gives once it has called its raise handler from its
// event loop (whichever loop runs: the main window's or a message box's;
// see RaiseRequests). An editor still starting is not yet listening or not
// yet in its loop, and on a busy machine that lasts a while: a later start
// waits up to a minute for the answer (saying, after a moment, that it
// waits), then says the editor is still starting; its request is served as
// soon as that loop runs. When no private folder, lock file or socket can
// be had the start goes on unguarded (refusing every start would be worse
// than allowing two) and setupProblem() says what failed, for the program
// to tell.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/sys/privateFolder.h"

namespace ui {

class RaiseRequests;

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
    // Where the private folder may be (this user's places by default).
    sys::PrivateFolderPlaces places = sys::PrivateFolderPlaces::ofThisUser();
    // Runs once this start holds the guard and before it listens: a test
    // holds a start there to play two starts at the same instant.
    std::function<void()> afterTaking;
    // Runs once in a later start whose answer has not come within a
    // moment, so it can say that it waits.
    std::function<void()> whileWaiting;
    // How long a later start waits for the running editor's answer.
    std::chrono::milliseconds answerWait = std::chrono::minutes(1);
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
    // later start, or when the lock or the socket could not be made).
    bool listening() const;
    // What kept this start from setting up the guard (it runs unguarded, or
    // cannot be brought forward); empty when nothing did.
    const std::string& setupProblem() const { return problem_; }
    // The folder the guard's files are in; empty when none could be had.
    std::string folderPath() const;

    // What a later start tells the user on its terminal about the instance
    // that runs, naming the program `program`; empty when this start holds
    // the guard or runs unguarded.
    std::string laterStartNotice(const std::string& program) const;
    // What a start that could not set up the guard tells the user (on its
    // terminal and in its log) before it runs; empty when nothing failed.
    std::string setupNotice(const std::string& program) const;

private:
    void listen();
    // Records what failed, with the system's reason.
    void fail(const std::string& what);

    std::function<void()> onRaiseRequest_;
    std::unique_ptr<sys::PrivateFolder> folder_;
    std::string stem_;
    int lock_ = -1;
    bool holding_ = false;
    bool otherIsRunning_ = false;
    bool otherWasAsked_ = false;
    std::string problem_;
    std::unique_ptr<RaiseRequests> requests_;
};

}  // namespace ui

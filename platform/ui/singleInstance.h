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
// A Unix socket beside the lock (made by the holder, which alone may
// replace one left by an editor that died) is the channel to the running
// editor. A later start sends "raise" and waits for the answer "raised",
// which the editor gives once it has called its raise handler from its
// event loop (whichever loop runs: the main window's or a message box's;
// see RaiseRequests). An editor still starting is not yet listening or not
// yet in its loop; a later start that gets no answer within a few seconds
// says so, and its request is served as soon as that loop runs. When no
// private folder or lock file can be had the start goes on unguarded
// (refusing every start would be worse than allowing two).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace sys {
class PrivateFolder;
}

namespace ui {

class RaiseRequests;

// The display a program runs on, as the guard names it: $DISPLAY (see
// sameDisplayName), else $WAYLAND_DISPLAY, else empty.
std::string currentDisplayName();
// One name for each spelling of one X display: the screen number goes
// (":0.1" is ":0"), the local host's "unix" and the "unix/" protocol go
// ("unix:0" and "unix/:0" are ":0"), and leading zeros of the number go.
// "localhost:10" stays apart: it is a TCP display, as often as not another
// server (ssh forwards a display there while a local server may hold :10).
// A name without a display number (a Wayland socket) is kept as it is.
std::string sameDisplayName(const std::string& display);
// The stem of the guard's files (<stem>.lock, <stem>.socket) in the private
// folder, for `title` on `display`.
std::string guardFileStem(const std::string& title, const std::string& display);

class SingleInstance {
public:
    // Takes the guard for `title` on `display` (empty: the display the
    // program runs on). `onRaiseRequest` runs in the first instance each
    // time a later start asks it to come to the front. `afterTaking` runs
    // once this start holds the guard and before it listens: a test holds a
    // start there to play two starts at the same instant.
    SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, std::string display = {},
                   const std::function<void()>& afterTaking = {});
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

    // What a later start tells the user on its terminal about the instance
    // that runs, naming the program `program`; empty when this start holds
    // the guard or runs unguarded.
    std::string laterStartNotice(const std::string& program) const;

private:
    // What came of one attempt to reach the holder's socket.
    enum class Reach { answered, notYet, failed };
    Reach askTheHolder(std::chrono::steady_clock::time_point deadline);
    void listen();

    std::function<void()> onRaiseRequest_;
    std::unique_ptr<sys::PrivateFolder> folder_;
    std::string stem_;
    int lock_ = -1;
    bool holding_ = false;
    bool otherIsRunning_ = false;
    bool otherWasAsked_ = false;
    std::unique_ptr<RaiseRequests> requests_;
};

}  // namespace ui

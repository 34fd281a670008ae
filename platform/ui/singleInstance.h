// One running instance per user and display: the program's single-instance
// guard. One desktop shows one editor; an editor open on another display
// (another X server, or a remote one) is another desktop's and blocks nothing
// here.
//
// The first instance holds a per-user lock (wxSingleInstanceChecker: a lock
// file holding its process id, which a later start sees as stale once that
// process is gone, so a crash leaves nothing that blocks the next start) and
// listens on a Unix socket beside it. A later start finds the lock held,
// sends one request over the socket and is told so; the first instance
// then calls its raise handler from its event loop (whichever loop runs:
// the main window's or a message box's).
//
// Both files live in $XDG_RUNTIME_DIR (per user, emptied at logout), else in
// the home folder. Names are made from the title, the user's name and the
// display (":1.0" and ":1" are one display), every character other than a
// letter or a digit turned into '_'. A folder where the lock cannot be made
// is not an error shown to the user (the program starts unguarded); the
// start-up folder check tells of an unwritable home.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxEventLoopSource;
class wxSingleInstanceChecker;

namespace ui {

// The display a program runs on, as the guard names it: $DISPLAY without
// its screen number, else $WAYLAND_DISPLAY, else empty.
std::string currentDisplayName();
// `display` without the screen number after the display's (":0.1" is ":0").
std::string withoutScreenNumber(const std::string& display);

class SingleInstance {
public:
    // Takes the guard for `title` on `display` in `folder` (empty: the
    // display the program runs on, the folder above). `onRaiseRequest` runs
    // in the first instance each time a later start asks it to come to the
    // front.
    SingleInstance(const std::string& title, std::function<void()> onRaiseRequest, std::string folder = {},
                   std::string display = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another process held the guard when this one was made; that
    // process has been asked to come to the front.
    bool otherIsRunning() const { return otherIsRunning_; }
    // Whether that process took the request to come to the front (false
    // while it is still starting and not yet listening).
    bool otherWasAsked() const { return otherWasAsked_; }
    // Whether the first instance got its socket (false for a later start, or
    // when the socket could not be made: the guard still holds).
    bool listening() const { return listener_ >= 0; }

private:
    class RequestHandler;
    void listen();
    void acceptRequests();

    std::unique_ptr<wxSingleInstanceChecker> checker_;
    std::function<void()> onRaiseRequest_;
    std::string socketPath_;
    bool otherIsRunning_ = false;
    bool otherWasAsked_ = false;
    int listener_ = -1;
    std::unique_ptr<RequestHandler> handler_;
    wxEventLoopSource* source_ = nullptr;
};

}  // namespace ui

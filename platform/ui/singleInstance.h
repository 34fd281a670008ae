// One running instance per user and display: the program's single-instance
// guard. One desktop shows one editor; an editor open on another display
// (another X server, or a remote one) is another desktop's and blocks nothing
// here.
//
// Who runs is what the kernel says: the first instance binds a Unix socket
// in the abstract namespace, named by the title, the user's id and the
// display (":1.0" and ":1" are one display). Binding a name is atomic, so of
// two starts at the same instant exactly one takes it, and the kernel frees
// the name with the socket whichever way its holder ends (an exit, a crash,
// kill -9). The name is no file: nothing is left in a folder to block a
// later start, and no folder's length limits it.
//
// The same socket is the channel to the running editor. A later start sends
// "raise" and waits for the answer "raised", which the first instance gives
// once it has called its raise handler from its event loop (whichever loop
// runs: the main window's or a message box's). An editor still starting is
// not yet listening or not yet in its loop; a later start that gets no
// answer within a few seconds says so, and its request is served as soon as
// that loop runs. A name held by another user's process is not this user's
// editor: the start goes on unguarded, as it does when no socket can be made
// (refusing every start would be worse than allowing two).
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxEventLoopSource;

namespace ui {

// The display a program runs on, as the guard names it: $DISPLAY without
// its screen number, else $WAYLAND_DISPLAY, else empty.
std::string currentDisplayName();
// `display` without the screen number after the display's (":0.1" is ":0").
std::string withoutScreenNumber(const std::string& display);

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
    // later start, or when the socket could not be made).
    bool listening() const { return source_ != nullptr; }

    // What a later start tells the user on its terminal about the instance
    // that runs, naming the program `program`; empty when this start holds
    // the guard or runs unguarded.
    std::string laterStartNotice(const std::string& program) const;

private:
    class RequestHandler;
    bool take(const std::function<void()>& afterTaking);
    void acceptRequests();

    std::function<void()> onRaiseRequest_;
    std::string name_;
    bool otherIsRunning_ = false;
    bool otherWasAsked_ = false;
    int guard_ = -1;
    std::unique_ptr<RequestHandler> handler_;
    wxEventLoopSource* source_ = nullptr;
};

}  // namespace ui

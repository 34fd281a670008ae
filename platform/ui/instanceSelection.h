// One running editor per user and X display, decided by the X server: the
// program's single-instance guard, on the display the toolkit opened (else
// $DISPLAY).
//
// The editor claims a selection named for the program and the user (by
// uid), as ICCCM 2.8 has managers claim theirs, owned by a small InputOnly
// window of its own on a connection of its own. The claim is made on the
// display's first screen whichever screen the display's name picks, and the
// name holds no screen: starts on ":N.0" and ":N.1" meet the one editor (two
// of them would write one settings file). The server gives a selection to
// one client at a time and drops it when that client's connection ends,
// however the editor ends (an exit, a crash, kill -9): no file, folder or
// socket holds any state that two starts, a cleaner or another user could
// see differently, and every spelling of the display reaches the same
// server and the same answer. The look-up and the claim are made under a
// server grab, so of starts at one instant exactly one becomes the editor;
// the claim is checked with XGetSelectionOwner as ICCCM asks, and its time
// is the server's own (never CurrentTime).
//
// A later start finds the selection owned and sends the owner's window a
// client message asking it to come to the front, carrying the start's user
// time (from its startup notification, else the server's time at the
// start) for the window manager's focus rules and the start's own window,
// to which the editor answers once it came forward (saying on its standard
// error each request it heard and answered). The toolkit takes the
// startup notification out of the environment as it opens the display, so
// the program reads its time before (startupUserTime). The owner is looked
// up and sent to in that same grab, and the selection's changes of hands
// are watched from before it (the XFixes selection events), so no change
// goes unseen. The start waits a short while for the answer; when the
// owner changes meanwhile (an editor ending, which lets go of its claim as
// it decides to end) it looks again and may become the editor.
//
// Past that short while the start trusts only what this system confirms:
// an owner whose client is a process of this machine that runs this very
// program under this user is an editor of the user's. For as long as that
// editor runs (its process is not left stopped) the start waits, telling
// its caller that it does (whileWaiting), up to a long patience; while the
// editor marks itself starting it waits up to a longer one. It names the
// holder and what to do only when the editor is stopped, silent past that
// patience, or the owner is no editor of the user's on this machine; and
// it names only what it knows: an owner that is a root window, or whose
// client the server's X-Resource extension does not name, is "another
// client of the display".
//
// The editor watches the selection (the XFixes selection events, as
// clipboard managers do) and claims again whenever it is free or owned by
// a window no client made: let go of, given to the root window (which any
// client may do), or its taker gone. A client that took it with a window
// of its own keeps it while it lives. A later start thus finds the editor
// whatever another client did with its claim.
//
// The connection is its own rather than the toolkit's: the claim lasts
// exactly as long as the process (or until it is let go of), whatever the
// toolkit does with its own connection, and no error of ours reaches the
// toolkit's handler. A client that can reach the display can already type
// into the user's windows, so the selection asks no more trust than the
// display itself; a later start says only what it heard from the owner.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ui {

// What a later start waits for past its short wait for an answer.
struct LaterStartWait {
    // The editor says it is still starting (else it has started and is
    // late to answer).
    bool starting = false;
    // The editor's process.
    pid_t pid = 0;
    // How long the start has waited since it asked.
    std::chrono::milliseconds waited{0};
};

// How a start claims the selection.
struct InstanceSelectionOptions {
    // The user time a later start passes on (0: the server's time as it
    // claims).
    unsigned long userTime = 0;
    // Runs once the start has its window and the server's time, before it
    // looks at the selection: a test holds starts there to let them claim
    // at one instant.
    std::function<void()> beforeClaiming;
    // How long a later start waits for the owner to answer that it came
    // forward: an editor at work answers from its event loop within a frame
    // or two, one that is stopped or stuck (or no editor at all) never does.
    std::chrono::milliseconds answerWait{2000};
    // How long it waits for an owner that says it is still starting (see
    // InstanceSelection::started): an editor loading on a busy machine may
    // answer nothing for many seconds, however well it is.
    std::chrono::milliseconds startingWait{180000};
    // How long it waits for an editor of the user's that runs (its process
    // is not left stopped) and has not answered: one at work on a busy
    // machine may take many seconds, and only one silent this long is
    // named as not answering.
    std::chrono::milliseconds livePatience{120000};
    // Told as soon as the start waits for an editor past the short wait
    // (at once for one still starting), then again about every tenth of a
    // second while it waits, so the caller can say that it waits and keep
    // its own windows alive; giving false ends the wait (the user gave up).
    std::function<bool(const LaterStartWait&)> whileWaiting;
};

// Who held the claim when a later start ran no editor, as far as the start
// knows it.
struct ClaimHolder {
    enum class Kind {
        client,          // a client the server names: `who`
        unnamedClient,   // a client whose process the server does not tell
        rootWindow,      // a client gave the selection to a root window
        stoppedEditor,   // an editor of the user's that is stopped: `who`
        silentEditor,    // an editor of the user's, running and silent: `who`
        waitedFor,       // an editor the user stopped waiting for: `who`
    };
    Kind kind = Kind::client;
    // "process 1234 of user ann".
    std::string who;
    pid_t pid = 0;
};

class InstanceSelection {
public:
    using Options = InstanceSelectionOptions;
    // Runs in the editor each time a later start asks it to come to the
    // front, with that start's user time (an X timestamp).
    using RaiseHandler = std::function<void(unsigned long userTime)>;

    // Claims the selection for `title`, or asks its owner to come forward.
    InstanceSelection(const std::string& title, RaiseHandler onRaise, Options options = {});
    ~InstanceSelection();
    InstanceSelection(const InstanceSelection&) = delete;
    InstanceSelection& operator=(const InstanceSelection&) = delete;

    // True when another client owned the selection; it has been asked to
    // come to the front, and this start runs no editor.
    bool otherIsRunning() const { return otherIsRunning_; }
    // True when that owner answered that it came forward.
    bool otherAnswered() const { return otherAnswered_; }
    // True when the user ended the wait for that owner's answer.
    bool gaveUp() const { return holder_.kind == ClaimHolder::Kind::waitedFor && otherIsRunning_; }
    // Whether this start owns the selection (and takes requests).
    bool owned() const;
    // Lets go of the selection for good, as the editor decides to end: a
    // start from then on becomes the editor.
    void letGo();
    // Tells later starts that the editor has started: until then it marks
    // itself starting, and a later start waits for its answer as long as
    // Options::startingWait, not answerWait. A request that came meanwhile
    // is answered here (its RaiseHandler runs).
    void started();
    // What kept this start from claiming the selection (it runs unguarded);
    // empty when nothing did.
    const std::string& setupProblem() const { return problem_; }

    // What a later start tells the user, naming the program `program`:
    // that the editor was brought forward, or that the holder of the claim
    // did not answer (who it is and what to do); empty when this start is
    // the editor.
    std::string laterStartNotice(const std::string& program) const;
    // What a start that could not claim the selection tells the user before
    // it runs; empty when it could.
    std::string setupNotice(const std::string& program) const;
    // What a later start tells the user while it waits for the editor.
    static std::string waitingNotice(const std::string& program, const LaterStartWait& wait);

private:
    class Claim;
    std::unique_ptr<Claim> claim_;
    bool otherIsRunning_ = false;
    bool otherAnswered_ = false;
    // Who held the claim and did not answer.
    ClaimHolder holder_;
    // How long the start waited for that holder's answer.
    std::chrono::milliseconds waited_{0};
    std::string problem_;
};

// The user time a start passes on: the time of its startup notification
// (the "_TIME<n>" a launcher ends DESKTOP_STARTUP_ID with), or 0 for none.
unsigned long startupUserTime(const char* startupId);

}  // namespace ui

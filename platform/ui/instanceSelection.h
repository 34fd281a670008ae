// One running editor per user and screen of an X display, decided by the X
// server: the program's single-instance guard, on the display the toolkit
// opened (else $DISPLAY).
//
// The editor claims a selection named for the program, the user (by uid)
// and the screen, as ICCCM 2.8 has managers claim theirs, owned by a small
// InputOnly window of its own on a connection of its own. The server gives
// a selection to one client at a time and drops it when that client's
// connection ends, however the editor ends (an exit, a crash, kill -9): no
// file, folder or socket holds any state that two starts, a cleaner or
// another user could see differently, and every spelling of the display
// reaches the same server and the same answer. The look-up and the claim
// are made under a server grab, so of starts at one instant exactly one
// becomes the editor; the claim is checked with XGetSelectionOwner as
// ICCCM asks, and its time is the server's own (never CurrentTime).
//
// A later start finds the selection owned and sends the owner's window a
// client message asking it to come to the front, carrying the start's user
// time (from its startup notification, else the server's time at the
// start) for the window manager's focus rules; it then ends. The toolkit
// takes the startup notification out of the environment as it opens the
// display, so the program reads its time before (startupUserTime). The owner is
// looked up and sent to in that same grab, so it cannot vanish between the
// two; should the send fail all the same, the start looks again.
//
// The connection is its own rather than the toolkit's: the claim lasts
// exactly as long as the process, whatever the toolkit does with its own
// connection, and no error of ours reaches the toolkit's handler. A client
// that can reach the display can already type into the user's windows, so
// the selection asks no more trust than the display itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

// How a start claims the selection.
struct InstanceSelectionOptions {
    // The user time a later start passes on (0: the server's time as it
    // claims).
    unsigned long userTime = 0;
    // Runs once the start has its window and the server's time, before it
    // looks at the selection: a test holds starts there to let them claim
    // at one instant.
    std::function<void()> beforeClaiming;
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

    // True when another start owned the selection; it has been asked to
    // come to the front.
    bool otherIsRunning() const { return otherIsRunning_; }
    // Whether this start owns the selection (and takes requests).
    bool owned() const;
    // What kept this start from claiming the selection (it runs unguarded);
    // empty when nothing did.
    const std::string& setupProblem() const { return problem_; }

    // What a later start tells the user on its terminal, naming the program
    // `program`; empty when this start is the editor.
    std::string laterStartNotice(const std::string& program) const;
    // What a start that could not claim the selection tells the user before
    // it runs; empty when it could.
    std::string setupNotice(const std::string& program) const;

private:
    class Claim;
    std::unique_ptr<Claim> claim_;
    bool otherIsRunning_ = false;
    std::string problem_;
};

// The user time a start passes on: the time of its startup notification
// (the "_TIME<n>" a launcher ends DESKTOP_STARTUP_ID with), or 0 for none.
unsigned long startupUserTime(const char* startupId);

}  // namespace ui

// Feeds the program's wx input to the engine as window messages.
//
// A global wx event filter: every mouse and key event of every window of the
// program passes through it before the window handles it, and it hands the
// matching window message to a sink (the host's message filter, which calls
// the engine window procedure). The event then goes on to its window
// unchanged, except Space and the wheel over the colour picker and the tool
// bars, which stop here (inputPreFilter.h).
//
// The messages take the shapes the engine's window procedure expects:
//  - mouse positions in device pixels of the event's own window (HiDPI
//    scaled), with that window's handle, so the engine can place them in its
//    view; a wx double click is a press, since the engine makes double clicks
//    from press times itself;
//  - a button's press or release at a place other than the last move's
//    after a move there: GTK may hand over a press with no move before it
//    (a move just after a release, when the program comes to them late),
//    and the engine reads a press where its mouse last moved to;
//  - the pointer leaving a window as WM_MOUSELEAVE, at the position where it
//    left, so what the engine drew under the pointer can go;
//  - wheel turns as WM_MOUSEWHEEL with the signed delta in the high word,
//    one message a turn: wx hands a turn nobody handled on to each parent
//    window in turn, and those hand-ons pass the filter again;
//  - keys as virtual-key codes, Alt and every key while Alt is held as system
//    keys; keys without a virtual-key code are left out;
//  - characters as WM_CHAR carrying the whole Unicode code point;
//  - keys typed into a text-entry control (a name box of a tool bar) stay
//    with it, Space included: Delete there edits the text, not the model;
//    only the release of a key the engine already has down still goes to it,
//    and Shift, Ctrl and Alt, which type nothing; Ctrl+Z undoes the box's
//    own typing (textBoxUndo.h), and where there is none goes to the view
//    as Edit > Undo;
//  - Shift, Ctrl and Alt as every mouse event reports them held: before the
//    event's own message, a press or release of each the engine was told
//    otherwise of. Whichever control holds the keyboard (a bar's box, under
//    a window manager, keeps it while the pointer is over the view), a
//    Shift-drag or Ctrl-wheel over the view is read as one, and a release
//    the keyboard's holder took is caught up with at the next move;
//  - when the program loses the focus, a release of every key it sent down,
//    since the release itself then goes to another program and a key left
//    down would be reported held every frame; the same when a menu closes,
//    since an open menu takes the keys' releases (the first key pressed to
//    walk a menu still reaches the windows, and a Down left held would zoom
//    the view every frame from then on).
//  - a release of every key the engine was told is down that the keyboard
//    no longer holds, when the host asks (once a frame): a key whose press
//    closes a box may have its release go to the closed box or to no
//    window while the focus finds its way back to the main window, and a
//    key left down is reported held and makes the view draw every frame
//    from then on.
//
// The messages go to the sink paced (pacedInput.h): a gesture the program
// came to late reaches the engine a step a frame, as it was made, and the
// host hands over what is due once a frame (`nextFrame`). What the host
// must change in step with them (where the pointer is, for the mouse gate)
// goes in their order through `inOrder`.
#pragma once

#include <bitset>
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/eventfilter.h>

#include "platform/ui/keyboardState.h"
#include "platform/ui/pacedInput.h"
#include "platform/ui/textBoxUndo.h"
#include "platform/ui/virtualKeys.h"
#include "platform/win/winTypes.h"

namespace ui {

class WxWindowSystem;

class ViewInputFeeder : public wxEventFilter {
public:
    using Sink = std::function<void(const win::MSG& message)>;
    // Whether the keyboard holds a key (a virtual-key code) now.
    using HeldQuery = std::function<bool(win::UINT key)>;
    // Whether input events wait to be handled (asked after HeldQuery).
    using WaitingQuery = std::function<bool()>;

    // Installs the filter; `windows` gives the windows their handles and
    // must outlive the feeder; `held` asks the keyboard and `waiting` the
    // program's input queue (the display server's by default).
    ViewInputFeeder(WxWindowSystem& windows, Sink sink, HeldQuery held = isKeyHeld,
                    WaitingQuery waiting = inputWaits);
    // Removes the filter.
    ~ViewInputFeeder() override;
    ViewInputFeeder(const ViewInputFeeder&) = delete;
    ViewInputFeeder& operator=(const ViewInputFeeder&) = delete;

    // Sends the message of an input event to the sink; lets the event go on
    // unless the window it is for swallows it.
    int FilterEvent(wxEvent& event) override;

    // The window message of a wx event; false for events that make none.
    bool translate(const wxEvent& event, win::MSG* message);

    // Sends a release of each key the engine was told is down that the
    // keyboard no longer holds, once no input waits to be handled: a key let
    // go of just after a button has its release on its way behind the
    // button's, and the engine must see the button go up with the key still
    // held. Asks the keyboard nothing while no key is down.
    void releaseKeysLetGo();

    // Once a frame, before the engine reads its input: hands over the
    // input that is due (pacedInput.h).
    void nextFrame() { paced_.nextFrame(); }
    // Runs `action` in its place among the messages of the events that
    // came before and after it (now, where none waits).
    void inOrder(std::function<void()> action, long madeMs);

private:
    bool translateMouse(const wxMouseEvent& event, win::MSG* message);
    bool translateKey(const wxKeyEvent& event, win::MSG* message);
    // Tells the engine of each Shift, Ctrl and Alt the event reports held
    // or let go of other than it was told.
    void catchUpModifiers(const wxMouseEvent& event);
    // Hands a message to the sink, noting the keys it presses or releases,
    // after a move to a button message's place when the last move was not
    // there. `madeMs`: the event's time (0 for one the feeder makes itself).
    void send(const win::MSG& message, long madeMs);
    // A key event of a text-entry control that the engine must not see.
    bool isTypedIntoText(const wxEvent& event, const win::MSG& message) const;
    // The text box a press of Ctrl+Z was typed into; null for any other event.
    static wxTextEntry* undoKeyInTextBox(const wxEvent& event);
    // A wheel event wx handed on from a child window to its parent: the
    // same turn again.
    bool isHandedOnWheel(const wxMouseEvent& event);
    // Follows which keys the engine was told are down.
    void trackKey(const win::MSG& message);
    void releaseAllKeys();

    // A release of the key to the sink, as its message would be.
    void sendRelease(win::UINT key);

    WxWindowSystem& windows_;
    Sink sink_;
    HeldQuery held_;
    WaitingQuery waiting_;
    PacedInput paced_;
    TextBoxUndo textUndo_;
    std::bitset<256> keysDown_;
    // The mouse buttons the engine was told are down: a move while one is
    // is a step of a gesture.
    std::bitset<3> buttonsDown_;
    // The window and place of the last move sent.
    win::HWND movedIn_ = nullptr;
    win::LPARAM movedTo_ = 0;
    // The last wheel turn sent: its time and the parents of the window it
    // was over.
    long lastWheelTime_ = -1;
    std::vector<const wxWindow*> lastWheelParents_;
};

}  // namespace ui

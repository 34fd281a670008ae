// Bringing the program to the front when a later start asks, as the user
// left it: the main window with its own dialogs and tool windows above it,
// and the modal dialogs open over it above all, the one the user is in on
// top. That window is also asked of the window manager as the active one
// (_NET_ACTIVE_WINDOW, from an application, at the later start's user
// time): the toolkit's own request carries the time of the user's last
// input in the editor, which a window manager's focus rules take for a
// window stealing the focus from the program the user is in now. Raising the main window alone would cover an open modal dialog (with
// no window manager to keep it above), and the program would look frozen
// while that hidden dialog holds its loop.
#pragma once

#include <vector>

#include <wx/modalhook.h>

class wxDialog;

namespace ui {

// The modal dialogs open in the program, the first opened first: a hook on
// every modal loop, for as long as the object lives.
class ModalDialogs : public wxModalDialogHook {
public:
    ModalDialogs() { Register(); }
    ~ModalDialogs() override { Unregister(); }
    ModalDialogs(const ModalDialogs&) = delete;
    ModalDialogs& operator=(const ModalDialogs&) = delete;

    const std::vector<wxDialog*>& open() const { return open_; }

    // Restores, shows and raises the program's top window, then raises its
    // shown dialogs and tool windows, then the open modal dialogs in the
    // order they were opened; the last one raised is asked to be made
    // active at `userTime` (an X timestamp; 0 asks for no window).
    void bringForward(unsigned long userTime) const;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::vector<wxDialog*> open_;
};

}  // namespace ui

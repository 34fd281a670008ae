// The base of the floating tool bars: a modeless dialog from a control table
// that floats over the main window, has no task-bar entry, hides when
// closed (the application owns its bars for the whole run and shows them
// again by mode and tool) and swallows Space and the wheel once the engine
// has had them (inputPreFilter.h). Enter and Esc do nothing in a bar.
// Shown, a bar leaves the keyboard where it is (with the view, after a tool
// was chosen); only a pop-up opened to be typed into takes it.
#pragma once

#include "platform/ui/inputPreFilter.h"
#include "platform/ui/templateDialog.h"

namespace ui {

enum class ToolWindowFrame {
    captioned,  // title bar with a close box (toolboxes, object bar, editors)
    bare,       // no title bar (the strip bars and their pop-ups)
};

// A bar without a title bar laid out to this height, one row of controls
// for the strip above the 3-D view.
struct StripBar {
    int pixelHeight;
};

class ToolWindow : public TemplateDialog, public SwallowsSpaceAndWheel {
public:
    ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, ToolWindowFrame frame);
    ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, StripBar strip);

    // Shown is what the program last asked for. GTK reports a window mapped
    // late: a bar hidden right after it was mapped again (a message box
    // answered, then the tool changed) would be marked shown while off the
    // screen, and the next box would map it over the current tool's bar.
    bool Show(bool show = true) override;
    bool IsShown() const override { return shown_; }

protected:
    // Made to be typed into (the text editor): the window takes the keyboard
    // as it shows, where no window manager gives it.
    void takeKeyboardWhenShown() { takesKeyboard_ = true; }

private:
    ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, ToolWindowFrame frame, int pixelHeight);
    // Floats a shown bar over the main window again as it turns active.
    void onMainWindowActivated(wxActivateEvent& event);

    bool shown_ = false;
    bool takesKeyboard_ = false;
    // Inside the toolkit's show without activation, which shows through Show.
    bool showingQuietly_ = false;
    // Menus of the main window open now: a menu opening makes the main
    // window active, and the bar mapped again then would cover the menu.
    int openMenus_ = 0;
    // The control (or the bar) pressed while another window had the keyboard.
    wxWindow* pressed_ = nullptr;
};

// Puts every shown tool window over the main window again, leaving the
// keyboard focus where it is. GTK raises a message box's parent before it
// shows the box, and with no window manager to keep floating windows above
// their parent the bars stayed buried under the main window once the box
// was answered (and showing a shown bar again does not raise it). While a
// modal dialog runs nothing moves: a box over it raised the dialog. Under a
// window manager nothing moves either: it keeps the bars above.
void raiseShownToolWindows();

// Hides the tool windows of `mainWindow`: a main window that closes takes
// its bars with it (hidden, not destroyed: the application still owns
// them), so nothing of it stays on the screen beside a box shown at exit.
void hideToolWindowsOf(const wxWindow* mainWindow);

}  // namespace ui

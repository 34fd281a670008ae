#include "platform/ui/toolWindow.h"

#include <algorithm>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include "platform/ui/windowManager.h"

namespace ui {
namespace {

long styleOf(ToolWindowFrame frame) {
    const long floating = wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR;
    if (frame == ToolWindowFrame::captioned) return floating | wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX;
    return floating | wxBORDER_SIMPLE;
}

// A box over a modal dialog raised that dialog, not the main window, and
// bars mapped again would cover the dialog.
bool aModalDialogRuns() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) return true;
    return false;
}

// Mapped again, a window goes on top of its siblings; Raise would present
// it and take the keyboard focus from the main window.
void mapAgain(ToolWindow& tool) {
    tool.Hide();
    tool.Show();
}

}  // namespace

ToolWindow::ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, ToolWindowFrame frame)
    : ToolWindow(mainWindow, table, frame, 0) {}

ToolWindow::ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, StripBar strip)
    : ToolWindow(mainWindow, table, ToolWindowFrame::bare, strip.pixelHeight) {}

ToolWindow::ToolWindow(wxWindow* mainWindow, const DialogTemplate& table, ToolWindowFrame frame, int pixelHeight)
    : TemplateDialog(mainWindow, table, {}, styleOf(frame), pixelHeight) {
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        Hide();
    });
    // A press in a bar gives it the keyboard, as a window manager does on a
    // click. Without one the keys stay with the window that last took them
    // (the main window, once a message box over it was answered), and what
    // the user then typed into a bar's box went to the main window instead.
    // Nor may they follow the pointer: with no window holding the keyboard
    // the bar counts as active while the pointer is over it, and a size
    // typed into its box with the pointer over the view went to the view.
    // Made active (and a bar active by the pointer is made so again as it
    // takes the keyboard), the bar hands the keyboard to its last focused
    // control; the control pressed takes it back once that is done.
    auto takeKeyboard = [this](wxMouseEvent& event) {
        if (!aWindowManagerRuns() && (!IsActive() || noWindowHoldsTheKeyboard())) {
            pressed_ = dynamic_cast<wxWindow*>(event.GetEventObject());
            Raise();
        }
        event.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, takeKeyboard);
    for (wxWindow* control : GetChildren()) control->Bind(wxEVT_LEFT_DOWN, takeKeyboard);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        if (!event.GetActive() || !pressed_) return;
        if (pressed_ != this && pressed_->IsShownOnScreen()) pressed_->SetFocus();
        pressed_ = nullptr;
    });
    // GTK raises the main window as it takes the keyboard (a press in its
    // view after a bar held it), and with no window manager to keep floating
    // windows above their parent the bars stayed buried: the strip showed
    // the main window's empty strip and a click on a bar reached the main
    // window. The raise comes before the keyboard does, so a bar mapped again
    // as the main window turns active floats over it. A menu of the main
    // window makes it active too as the menu opens (it takes the keyboard);
    // bars mapped again then covered the open menu, so none is while one is.
    if (mainWindow) {
        mainWindow->Bind(wxEVT_ACTIVATE, &ToolWindow::onMainWindowActivated, this);
        mainWindow->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            event.Skip();
            ++openMenus_;
        });
        mainWindow->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
            event.Skip();
            openMenus_ = std::max(0, openMenus_ - 1);
        });
    }
    // With no window manager to give it the keyboard, a window made to be
    // typed into takes it itself once it is on the screen: the letters typed
    // into its box went to the view. (Before it shows the server gives the
    // keyboard to no window.)
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && takesKeyboard_ && !aWindowManagerRuns()) Raise();
    });
}

void ToolWindow::onMainWindowActivated(wxActivateEvent& event) {
    event.Skip();
    if (event.GetActive() && IsShown() && openMenus_ == 0 && !aModalDialogRuns() && !aWindowManagerRuns())
        mapAgain(*this);
}

bool ToolWindow::Show(bool show) {
    if (showingQuietly_) return TemplateDialog::Show(show);
    // The toolkit's own flag may hold a late map of a hidden bar; set back to
    // what was asked, a bar shown again is mapped rather than taken as shown.
    m_isShown = shown_;
    shown_ = show;
    if (!show || m_isShown || takesKeyboard_) return TemplateDialog::Show(show);
    // A window manager gives a window it maps the keyboard: a bar shown for
    // the tool just chosen took the keys meant for the view (its first box
    // kept Space and Ctrl+Z from it).
    showingQuietly_ = true;
    ShowWithoutActivating();
    showingQuietly_ = false;
    return true;
}

void raiseShownToolWindows() {
    if (aModalDialogRuns() || aWindowManagerRuns()) return;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* tool = dynamic_cast<ToolWindow*>(window); tool && tool->IsShown()) mapAgain(*tool);
}

void hideToolWindowsOf(const wxWindow* mainWindow) {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* tool = dynamic_cast<ToolWindow*>(window);
        if (tool && tool->GetParent() == mainWindow) tool->Hide();
    }
}

}  // namespace ui

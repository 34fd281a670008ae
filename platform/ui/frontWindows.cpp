#include "platform/ui/frontWindows.h"

#include <dlfcn.h>

#include <algorithm>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

// After wx: Xlib's macros (None, Status, Bool) would clash with its names.
#include <X11/Xlib.h>

namespace ui {

namespace {

// The X window of a top-level window: the toolkit's own functions, looked
// up in the process (the program links the toolkit through wx only).
Window xWindowOf(wxWindow* window) {
    using WidgetWindow = void* (*)(void*);
    using WindowId = unsigned long (*)(void*);
    static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto windowId = reinterpret_cast<WindowId>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    if (!widgetWindow || !windowId || !window->GetHandle()) return None;
    void* gdkWindow = widgetWindow(window->GetHandle());
    return gdkWindow ? windowId(gdkWindow) : None;
}

// Asks the window manager to make `window` active, as the application
// asking (source 1) at `userTime`.
void askToActivate(wxWindow* window, unsigned long userTime) {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy || !userTime) return;
    const Window id = xWindowOf(window);
    if (id == None) return;
    auto* display = static_cast<Display*>(info.dpy);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = id;
    request.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;
    request.xclient.data.l[1] = static_cast<long>(userTime);
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
}

}  // namespace

int ModalDialogs::Enter(wxDialog* dialog) {
    open_.push_back(dialog);
    return wxID_NONE;
}

void ModalDialogs::Exit(wxDialog* dialog) {
    // The newest entry of the dialog: one may be shown modally again from
    // inside its own loop.
    const auto found = std::find(open_.rbegin(), open_.rend(), dialog);
    if (found != open_.rend()) open_.erase(std::next(found).base());
}

void ModalDialogs::bringForward(unsigned long userTime) const {
    auto* top = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxTopLevelWindow);
    wxWindow* userWasIn = open_.empty() ? top : open_.back();
    if (top) {
        if (top->IsIconized()) top->Iconize(false);
        top->Show();
        top->Raise();
        for (wxWindow* window : wxTopLevelWindows)
            if (window != top && window->GetParent() == top && window->IsShown()) window->Raise();
    }
    for (wxDialog* dialog : open_) dialog->Raise();
    if (userWasIn) askToActivate(userWasIn, userTime);
}

}  // namespace ui

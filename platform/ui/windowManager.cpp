#include "platform/ui/windowManager.h"

#include <wx/utils.h>

// After wx: Xlib's macros (None, Status, Bool) would clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui {
namespace {

// A window manager that died leaves the root's property naming a window
// gone; asking that window fails, which must not reach the toolkit's error
// handler (GDK ends the program on an error it did not trap).
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The window `window`'s _NET_SUPPORTING_WM_CHECK names, or None.
Window checkWindowOf(Display* display, Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data)
        // Xlib hands 32-bit items over as longs.
        named = static_cast<Window>(*reinterpret_cast<const unsigned long*>(data));
    if (data) XFree(data);
    return named;
}

}  // namespace

bool aWindowManagerRuns() {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy) return true;
    auto* display = static_cast<Display*>(info.dpy);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(ignoreError);
    const Window named = checkWindowOf(display, DefaultRootWindow(display), check);
    const bool runs = named != None && checkWindowOf(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
}

bool noWindowHoldsTheKeyboard() {
    const wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type != wxDisplayX11 || !info.dpy) return false;
    auto* display = static_cast<Display*>(info.dpy);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus == None || focus == PointerRoot || focus == DefaultRootWindow(display);
}

}  // namespace ui

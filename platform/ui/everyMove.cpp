#include "platform/ui/everyMove.h"

#include <gdk/gdk.h>
#include <wx/window.h>

namespace ui {

void keepEveryMove(wxWindow& window) {
    GdkWindow* drawing = window.GTKGetDrawingWindow();
    if (!drawing) return;
    gdk_window_set_events(drawing,
                          static_cast<GdkEventMask>(gdk_window_get_events(drawing) & ~GDK_POINTER_MOTION_HINT_MASK));
    // GDK merges moves by the window it reads them for: the view's own, or
    // the native top level where the view is drawn into a window of its own.
    gdk_window_set_event_compression(drawing, FALSE);
    if (GdkWindow* top = gdk_window_get_toplevel(drawing)) gdk_window_set_event_compression(top, FALSE);
}

}  // namespace ui

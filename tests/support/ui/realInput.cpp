#include "tests/support/ui/realInput.h"

#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "tests/support/ui/wxTestApp.h"

// After wx: Xlib's macros would clash with its names.
#include <X11/Xlib.h>

namespace test {
namespace {

Display* programDisplay() { return static_cast<Display*>(wxGetDisplayInfo().dpy); }

}  // namespace

bool movePointerTo(const wxPoint& point) {
    return wxUIActionSimulator().MouseMove(point) &&
           pumpEventsUntil([point] { return wxGetMousePosition() == point; });
}

bool clickInto(const wxRect& place) {
    return movePointerTo(place.GetTopLeft() + wxPoint(5, 5)) && wxUIActionSimulator().MouseClick();
}

void letTheKeysFollowThePointer() {
    XSetInputFocus(programDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(programDisplay(), False);
}

bool handledAllTheServerDid() {
    // The round trip puts every event the server made so far in the queue.
    return pumpEventsUntil([] {
        XSync(programDisplay(), False);
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        return loop && !loop->Pending();
    });
}

}  // namespace test

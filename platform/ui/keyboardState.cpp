#include "platform/ui/keyboardState.h"

#include <algorithm>

#include <gdk/gdk.h>
#include <wx/utils.h>

#include "platform/ui/virtualKeys.h"
#include "platform/win/winMessages.h"

namespace ui {

bool isKeyHeld(win::UINT key) {
    // The pointer's modifier mask counts both Shifts, both Ctrls and both
    // Alts; a key query would name the left one alone.
    const wxMouseState pointer = wxGetMouseState();
    if (key == win::VK_SHIFT) return pointer.ShiftDown();
    if (key == win::VK_CONTROL) return pointer.ControlDown();
    if (key == win::VK_MENU) return pointer.AltDown();
    const std::vector<int> codes = wxKeyCodesOf(key);
    return std::any_of(codes.begin(), codes.end(), [](int code) { return wxGetKeyState(wxKeyCode(code)); });
}

// The server sends what it did before a query's answer ahead of that answer,
// so by the time a query has returned, those events are in the toolkit's
// queue or the connection's.
bool inputWaits() { return gdk_events_pending(); }

}  // namespace ui

#include "platform/ui/keyboardState.h"

#include <algorithm>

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

}  // namespace ui

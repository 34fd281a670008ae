// The engine's virtual-key codes for wx's key codes, and back.
#pragma once

#include <vector>

#include "platform/win/winTypes.h"

namespace ui {

// The virtual-key code of a wx key code; 0 for a key that has none.
win::UINT virtualKeyOf(int wxKeyCode);

// Every wx key code with this virtual-key code: Enter is the main one and
// the keypad's, Left the arrow and the keypad's. Empty for a code no key has.
std::vector<int> wxKeyCodesOf(win::UINT key);

}  // namespace ui

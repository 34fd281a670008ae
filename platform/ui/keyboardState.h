// What the keyboard itself holds now, asked of the display server rather
// than read from the key events the program was sent.
#pragma once

#include "platform/win/winTypes.h"

namespace ui {

// Whether the key with this virtual-key code is held down now. Shift, Ctrl
// and Alt count on either side of the keyboard; a key with codes of its own
// on the keypad (Enter, the arrows, Home...) counts on either.
bool isKeyHeld(win::UINT key);

// Whether events the display server has sent wait to be handled: any event,
// not only input, so it may say yes where no key's release waits, which only
// puts a release off to a later frame. Asked after isKeyHeld, it covers
// every event sent before the server answered: a key the server says is up
// may have its release among them.
bool inputWaits();

}  // namespace ui

// Real input through the X server (XTest), for window tests that must go
// the way a user's hand does: the pointer moved and pressed, the keys given
// to whichever window holds the keyboard. Each step waits for the state it
// made, never a fixed time.
#pragma once

#include <wx/gdicmn.h>

namespace test {

// Moves the pointer to `point` (screen pixels); false when the server never
// has it there.
bool movePointerTo(const wxPoint& point);

// Presses and releases the left button a little inside the top left
// corner of `place`; false when the pointer or the click could not be made.
// The caller waits for what the click should bring.
bool clickInto(const wxRect& place);

// Takes the keyboard from every window, as on a fresh X server with no
// window manager: the keys go to the window under the pointer.
void letTheKeysFollowThePointer();

// Waits until the program has handled every event the X server made for
// what the program asked of it so far (a round trip, then the queue
// drained): the state to check that something did not happen.
bool handledAllTheServerDid();

}  // namespace test

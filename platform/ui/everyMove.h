// Every pointer move over a window, even those the program comes to late.
//
// GTK gives the program fewer moves than were made, in two ways: a window
// that asks for motion hints (wx asks for them on every window) gets one move
// until it next asks where the pointer is, and GDK merges the moves waiting
// in its queue into the last of them. A stroke the program came to late (a
// busy machine held it up) would reach it as its press, one move and its
// release, and paint a dab and a straight line: with both turned off for a
// window, every move reaches the program as it was made (pacedInput.h then
// hands them to the engine a frame at a time).
#pragma once

class wxWindow;

namespace ui {

// Every move over `window` (realised: shown once) reaches the program.
void keepEveryMove(wxWindow& window);

}  // namespace ui

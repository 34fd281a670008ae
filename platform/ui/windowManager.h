// Whether a window manager runs on the program's display. One keeps a
// floating window above the window it floats on and gives a pressed window
// the keyboard; on a bare X server (Xvfb, a kiosk session) nobody does, and
// the tool windows do both themselves (toolWindow.h). Under a window manager
// they leave it to it: mapping a bar again there could move it or hand it
// the keyboard.
#pragma once

namespace ui {

// True on Wayland (the compositor manages the windows) and on X when a
// window manager announces itself as the desktop standards ask: the root
// window's _NET_SUPPORTING_WM_CHECK names a window that names itself.
// Asked afresh each time: a window manager may start or end while the
// program runs.
bool aWindowManagerRuns();

// True when no window holds the X keyboard focus: a fresh X server lets
// the keys go to the window under the pointer, and so does one whose
// focused window went (the focus falls back to the root). GTK then takes a
// window the pointer enters as active, though the keys leave it with the
// pointer. False on Wayland, where the compositor gives out the keyboard.
bool noWindowHoldsTheKeyboard();

}  // namespace ui

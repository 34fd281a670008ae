// Lets a click on another of the program's windows act while a menu is open.
//
// A GTK menu holds the pointer while it is open, and GTK hands every press on
// the program's windows to the menu, which closes on the click and keeps it:
// a click on a tool window's button (the toolbox's tools) with a menu of the
// main window open only closed the menu, and the tool had to be clicked
// again. While this lives, a press on a control of a window other than the
// one the menu belongs to closes the menu first (as Esc does, so the menu's
// pointer and keyboard are let go of) and then goes to the control it was
// made on, with its release after it: the menu closes and the tool is
// chosen. A press inside the menus, or anywhere on the window whose menu is
// open, stays the menu's as in every GTK program (a click on the menu bar
// switches menus or closes the one open).
#pragma once

namespace ui {

class ClicksPastMenus {
public:
    ClicksPastMenus();
    ~ClicksPastMenus();
    ClicksPastMenus(const ClicksPastMenus&) = delete;
    ClicksPastMenus& operator=(const ClicksPastMenus&) = delete;

private:
    unsigned signal_ = 0;
    unsigned long hook_ = 0;
};

}  // namespace ui

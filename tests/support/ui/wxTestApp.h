// Starts wxWidgets once for a test program that opens windows, and gives a
// way to run the event loop until a condition holds.
#pragma once

#include <functional>

#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "tests/support/patience.h"

namespace test {

// Initialises wx on first call (GTK on the X11 display); false when no
// display can be opened.
bool startWx();

// Runs pending events until `done` gives true or `timeoutMs` passes; gives
// what `done` gave last.
bool pumpEventsUntil(const std::function<bool()>& done, int timeoutMs = testsupport::kPatienceMs);

// Runs events until the program has nothing left to do now: no event
// waiting and no window asking for more idle time (wx's list control, for
// one, lays its rows out when the program is idle). False when it never
// settles within `timeoutMs`.
bool pumpUntilSettled(int timeoutMs = testsupport::kPatienceMs);

// Asks `window` to repaint and runs events until it, or a window inside it,
// has been painted and the program has settled: what the display shows of
// it is what it draws now.
bool repaintAndSettle(wxWindow* window, int timeoutMs = testsupport::kPatienceMs);

// Destroys `window` and runs events until it is gone: a top-level window is
// deleted only when the program is next idle, and a test that ends before
// leaves it to the toolkit's own shutdown.
void destroyAndWait(wxWindow* window);

// Shows `dialog` modally and runs `drive` once it is on screen; `drive` must
// end the modal loop (through a button, as a user would). Gives the modal
// result.
int runModal(wxDialog& dialog, const std::function<void()>& drive);

// The first shown top-level window of class T, or null.
template <class T>
T* findShownWindow() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (T* found = dynamic_cast<T*>(window); found && found->IsShown()) return found;
    }
    return nullptr;
}

// The first top-level window of class T once one is shown on the screen
// (events run meanwhile), or null when none came in the time.
template <class T>
T* waitForWindowOnScreen(int timeoutMs = testsupport::kPatienceMs) {
    T* window = nullptr;
    pumpEventsUntil(
        [&] {
            window = findShownWindow<T>();
            return window && window->IsShownOnScreen();
        },
        timeoutMs);
    return window && window->IsShownOnScreen() ? window : nullptr;
}

}  // namespace test

// The mouse gate of the main window under a display, with the real engine in
// its view: the engine reads each mouse event of the view with the gate
// already knowing the pointer is over the view, even when nothing told it so
// before that event (no enter, no move: a pen's tap straight after a bar).
#include <gtest/gtest.h>

#include <wx/event.h>

#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "platform/ui/glViewCanvas.h"
#include "tests/app/window/mainWindowOnDisplay.h"

namespace {

class MouseGate : public windowtest::MainWindowOnDisplay {};

// A mouse event of `type` at (x, y) of `window`, handed to it as the
// toolkit hands one: through the program's event filters first.
void sendMouse(wxWindow* window, wxEventType type, int x, int y) {
    wxMouseEvent event(type);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    event.SetPosition({x, y});
    event.SetLeftDown(type == wxEVT_LEFT_DOWN);
    window->GetEventHandler()->ProcessEvent(event);
}

TEST_F(MouseGate, APressOnTheViewRightAfterTheStripCountsAsThePointerIsOverTheView) {
    start("");
    if (HasFatalFailure()) return;
    {
        CtolvaneBuilderDlg dlg(*app, windows);
        bool wasClosed = false, pressed = false;
        windowtest::ModalSteps steps;
        steps.periodMs = 10;
        steps.run(dlg, [&] {
            if (dlg.framesDrawn() < 5) return;
            // The pointer last seen over the strip above the view: the gate is closed.
            sendMouse(dlg.FindWindow(CtolvaneBuilderDlg::idTopStrip), wxEVT_MOTION, 5, 5);
            wasClosed = !app->acceptsMouseInput();
            const wxSize size = dlg.view()->GetClientSize();
            sendMouse(dlg.view(), wxEVT_LEFT_DOWN, size.x / 2, size.y / 2);
            const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
            pressed = mouse && mouse->isButtonDown(simMouseButton_left);
            sendMouse(dlg.view(), wxEVT_LEFT_UP, size.x / 2, size.y / 2);
            dlg.EndModal(wxID_OK);
        });
        EXPECT_EQ(steps.failure, "");
        EXPECT_TRUE(wasClosed) << "the gate was open with the pointer over the strip";
        EXPECT_TRUE(pressed) << "the engine took the press on the view for one outside it";
        shutDown(dlg);
    }
}

}  // namespace

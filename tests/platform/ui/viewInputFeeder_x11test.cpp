// Real X events reach the engine: a pointer moved and clicked over the view
// and keys typed into it arrive as the engine's input events, in the view's
// device pixels, and a wheel turn arrives once.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputLinks.h"
#include "engine/core/simKeyboard.h"
#include "engine/core/simMouse.h"
#include "engine/core/simSystemLinks.h"
#include "platform/sys/clock.h"
#include "platform/ui/everyMove.h"
#include "platform/ui/toolWindow.h"
#include "platform/ui/viewInputFeeder.h"
#include "platform/ui/wxWindowSystem.h"
#include "platform/win/winMessages.h"
#include "platform/win/winWindows.h"
#include "tests/support/inputEventRecorder.h"
#include "tests/support/ui/realInput.h"
#include "tests/support/ui/topWindows.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

class ViewApplication : public simApplication {
public:
    ViewApplication() : simApplication(simVersion(2, 5, 'a'), "viewInputTest", nullptr, true) {}
};

bool hasEvent(const testsupport::InputEventRecorder& recorder, uint32_t type, uint32_t code, uint32_t state) {
    for (const simInputEvent& event : recorder.events) {
        if (event.type != type) continue;
        const bool button = type == simInputEvent_mouseButton;
        if ((button ? event.button : event.key) == code && (button ? event.buttonState : event.keyState) == state)
            return true;
    }
    return false;
}

// A frame with a plain view window, the engine's input attached to it and
// the feeder between them, as the program wires them.
class LiveView {
public:
    LiveView() {
        frame_ = new wxFrame(nullptr, wxID_ANY, "view input", wxPoint(40, 40), wxSize(420, 320));
        view = new wxWindow(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "view");
        frame_->Show();
        shown = test::pumpEventsUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 100; });
        ui::keepEveryMove(*view);
        view->SetFocus();

        simLinkInputSystem(systemLinks());
        application_ = std::make_unique<ViewApplication>();
        application_->createWindow(windows_.handleOf(view));
        new simInput();
        new simMouse();
        new simKeyboard();
        recorder = new testsupport::InputEventRecorder();
        feeder_ = std::make_unique<ui::ViewInputFeeder>(windows_, [this](const win::MSG& message) {
            if (message.hwnd == windows_.handleOf(view)) viewMessages.push_back(message.message);
            application_->windowProc(message.hwnd, message.message, message.wParam, message.lParam, false);
        });
        // The program's frames: each hands over the input due, then the
        // engine reads the mouse.
        frameTimer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            feeder_->nextFrame();
            frames.push_back({mouse().isButtonDown(simMouseButton_left), wxPoint(mouse().getX(), mouse().getY())});
        });
        frameTimer_.Start(5);
    }
    ~LiveView() {
        frameTimer_.Stop();
        feeder_.reset();
        delete recorder;
        delete g_input;
        application_.reset();
        test::destroyAndWait(frame_);
    }

    // What the engine read of the mouse in each of the program's frames.
    struct FrameSeen {
        bool down;
        wxPoint at;
    };
    std::vector<FrameSeen> frames;

    simMouse& mouse() { return *g_input->getMouse(); }
    simApplication& application() { return *application_; }
    // Device pixels per logical pixel of the view.
    int scale() const { return static_cast<int>(view->GetContentScaleFactor()); }

    wxWindow* view = nullptr;
    testsupport::InputEventRecorder* recorder = nullptr;
    bool shown = false;
    std::vector<win::UINT> viewMessages;  // the view's messages, in arrival order

private:
    ui::WxWindowSystem windows_;
    wxFrame* frame_ = nullptr;
    std::unique_ptr<ViewApplication> application_;
    std::unique_ptr<ui::ViewInputFeeder> feeder_;
    wxTimer frameTimer_;
};

// ctest runs each test in a process of its own, so each chooses its display
// scale before wx starts; run together, the first one's scale holds.
TEST(ViewInputFeeder, RealPointerAndKeyEventsArriveAsEngineEvents) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);

    // Making the mouse put the cursor at its start on the screen.
    win::POINT cursor;
    ASSERT_TRUE(win::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, simMouse::kStartX);
    EXPECT_EQ(cursor.y, simMouse::kStartY);

    wxUIActionSimulator user;
    ASSERT_TRUE(user.MouseMove(live.view->ClientToScreen(wxPoint(60, 45))));
    const int scale = live.scale();
    EXPECT_TRUE(test::pumpEventsUntil([&] {
        return live.mouse().getX() == 60 * scale && live.mouse().getY() == 45 * scale;
    })) << "the mouse is at " << live.mouse().getX() << ", " << live.mouse().getY();

    // The engine tells double clicks by its clock, which stands still here:
    // however slowly a loaded machine delivers the two clicks of a double
    // click, they come at one time, and only the test moves time on.
    sys::ManualClock clock;
    ASSERT_TRUE(user.MouseClick(wxMOUSE_BTN_LEFT));
    EXPECT_TRUE(test::pumpEventsUntil([&] {
        return hasEvent(*live.recorder, simInputEvent_mouseButton, simMouseButton_left, simButtonState_released);
    }));
    EXPECT_TRUE(hasEvent(*live.recorder, simInputEvent_mouseButton, simMouseButton_left, simButtonState_pressed));

    // wx reports the second press of a double click as a double click; the
    // engine sees a press and makes the double click from the press times.
    clock.advance(simMouse::kDoubleClickMs + 1);  // past the double-click time of the last click
    live.recorder->events.clear();
    ASSERT_TRUE(user.MouseDblClick(wxMOUSE_BTN_LEFT));
    std::vector<uint32_t> states;
    EXPECT_TRUE(test::pumpEventsUntil([&] {
        states.clear();
        for (const simInputEvent& event : live.recorder->events)
            if (event.type == simInputEvent_mouseButton) states.push_back(event.buttonState);
        return states.size() >= 5;
    }));
    const std::vector<uint32_t> doubleClick = {simButtonState_pressed, simButtonState_released,
                                               simButtonState_doubleClick, simButtonState_pressed,
                                               simButtonState_released};
    EXPECT_EQ(states, doubleClick);

    ASSERT_TRUE(user.Char('k'));
    EXPECT_TRUE(test::pumpEventsUntil([&] {
        return hasEvent(*live.recorder, simInputEvent_key, 'K', simKeyState_released);
    })) << "the view has the focus: " << (wxWindow::FindFocus() == live.view);
    EXPECT_TRUE(hasEvent(*live.recorder, simInputEvent_key, 'K', simKeyState_pressed));
    EXPECT_TRUE(hasEvent(*live.recorder, simInputEvent_character, 'k', 0));
}

// The pointer leaving the view is input like any other: the engine hears of
// it and draws a frame, so what it drew under the pointer (a brush outline, a
// placement cross) goes with the pointer.
TEST(ViewInputFeeder, ThePointerLeavingTheViewAsksTheEngineForAFrame) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    wxUIActionSimulator user;
    ASSERT_TRUE(user.MouseMove(live.view->ClientToScreen(wxPoint(60, 45))));
    ASSERT_TRUE(test::pumpEventsUntil([&] { return live.mouse().getX() == 60 * live.scale(); }));
    ASSERT_TRUE(test::pumpUntilSettled());
    live.application().redrawIfNeeded();
    ASSERT_FALSE(live.application().isRedrawNeeded()) << "the view is idle with the pointer over it";
    live.viewMessages.clear();

    // Straight off the window, as a quick hand does: no move over the view on the way.
    const wxPoint outside = live.view->GetParent()->GetScreenPosition() + wxPoint(600, 500);
    ASSERT_TRUE(user.MouseMove(outside));
    EXPECT_TRUE(test::pumpEventsUntil([&] { return live.application().isRedrawNeeded(); }))
        << "the pointer left and no frame was asked for";
    EXPECT_NE(std::find(live.viewMessages.begin(), live.viewMessages.end(), win::WM_MOUSELEAVE),
              live.viewMessages.end());
}

// On a busy machine the program comes to the events late, and GTK then
// hands over a press with no move to its place before it when a click came
// just before. The engine's mouse is where each press was made all the same:
// the second of two quick clicks put an area's point down, or took one up,
// where the first had been.
TEST(ViewInputFeeder, EachOfTwoClicksComesWhereItWasMadeThoughTheProgramCameLate) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    const int scale = live.scale();
    ASSERT_TRUE(test::movePointerTo(live.view->ClientToScreen(wxPoint(60, 45))));
    ASSERT_TRUE(test::pumpUntilSettled());
    live.recorder->events.clear();

    // Both clicks are made before the program handles any of them.
    const wxPoint first = live.view->ClientToScreen(wxPoint(100, 45));
    const wxPoint second = live.view->ClientToScreen(wxPoint(160, 95));
    const auto clickAt = [](const wxPoint& at) {
        return " mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
    };
    ASSERT_EQ(std::system(("xdotool" + clickAt(first) + clickAt(second)).c_str()), 0);

    std::vector<simInputEvent> buttons;
    EXPECT_TRUE(test::pumpEventsUntil([&] {
        buttons.clear();
        for (const simInputEvent& event : live.recorder->events)
            if (event.type == simInputEvent_mouseButton && event.buttonState != simButtonState_doubleClick)
                buttons.push_back(event);
        return buttons.size() >= 4;
    }));
    ASSERT_EQ(buttons.size(), 4u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const wxPoint made = i < 2 ? wxPoint(100, 45) : wxPoint(160, 95);
        EXPECT_EQ(buttons[i].buttonState, i % 2 ? simButtonState_released : simButtonState_pressed) << i;
        EXPECT_EQ(wxPoint(buttons[i].x, buttons[i].y), made * scale) << i;
    }
}

// A drag made while the program stood still: its press, moves and release
// reach the program together. The engine reads the mouse once a frame, and
// each frame sees the button and the pointer as they were at that point of
// the drag: down at every place the drag went through, up only after.
TEST(ViewInputFeeder, ADragTheProgramCameToLateReachesTheEngineAsItWasMade) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    const int scale = live.scale();
    const wxPoint start(60, 45);
    ASSERT_TRUE(test::movePointerTo(live.view->ClientToScreen(start)));
    ASSERT_TRUE(test::pumpUntilSettled());

    const std::vector<wxPoint> through = {{100, 60}, {140, 80}, {180, 100}, {220, 120}};
    std::string drag = "xdotool mousedown 1";
    for (const wxPoint& p : through) {
        const wxPoint screen = live.view->ClientToScreen(p);
        drag += " sleep 0.05 mousemove --sync " + std::to_string(screen.x) + " " + std::to_string(screen.y);
    }
    drag += " sleep 0.05 mouseup 1";
    ASSERT_EQ(std::system(drag.c_str()), 0);

    const auto seenDownAt = [&](const wxPoint& p) {
        return std::any_of(live.frames.begin(), live.frames.end(),
                           [&](const LiveView::FrameSeen& f) { return f.down && f.at == p * scale; });
    };
    ASSERT_TRUE(test::pumpEventsUntil([&] {
        return seenDownAt(through.back()) && !live.frames.back().down;
    }));
    EXPECT_TRUE(seenDownAt(start));
    for (const wxPoint& p : through) EXPECT_TRUE(seenDownAt(p)) << p.x << ", " << p.y;
}

// wx hands a wheel turn nobody handled over the view on to the view's
// parent, and the hand-on passes the filter again: the engine still sees
// one turn. A turn at another time is a turn of its own.
TEST(ViewInputFeeder, AWheelTurnHandedOnToTheParentIsOneTurn) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    auto turn = [](wxWindow* window, long time) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(window);
        wheel.SetTimestamp(time);
        wheel.m_wheelRotation = 120;
        wheel.m_wheelDelta = 120;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        window->GetEventHandler()->ProcessEvent(wheel);
    };
    auto turns = [&live] {
        return std::count_if(live.recorder->events.begin(), live.recorder->events.end(),
                             [](const simInputEvent& e) { return e.type == simInputEvent_wheel; });
    };
    turn(live.view, 1000);
    turn(live.view->GetParent(), 1000);
    EXPECT_EQ(turns(), 1);
    turn(live.view, 1200);
    EXPECT_EQ(turns(), 2);
}

TEST(ViewInputFeeder, OnAHiDpiDisplayPositionsArriveInDevicePixels) {
    setenv("GDK_SCALE", "2", 1);
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    if (live.scale() != 2) GTEST_SKIP() << "wx was started at scale " << live.scale() << " by an earlier test";

    win::POINT cursor;
    ASSERT_TRUE(win::GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, simMouse::kStartX) << "the start is in device pixels";

    wxUIActionSimulator user;
    ASSERT_TRUE(user.MouseMove(live.view->ClientToScreen(wxPoint(30, 20))));
    EXPECT_TRUE(test::pumpEventsUntil([&] { return live.mouse().getX() == 60 && live.mouse().getY() == 40; }))
        << "the mouse is at " << live.mouse().getX() << ", " << live.mouse().getY();
}

}  // namespace

namespace {

// Keys typed into a text box of a tool bar edit the text only: Delete in a
// name box must not delete the model's selected point. A key the engine
// already has down is still released there.
TEST(ViewInputFeeder, KeysTypedIntoATextBoxStayThere) {
    ASSERT_TRUE(test::startWx());
    ui::WxWindowSystem windows;
    std::vector<std::pair<win::UINT, win::WPARAM>> sent;
    ui::ViewInputFeeder feeder(windows, [&](const win::MSG& m) { sent.emplace_back(m.message, m.wParam); });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar");
    auto* text = new wxTextCtrl(frame, wxID_ANY);
    auto* panel = new wxWindow(frame, wxID_ANY);
    auto key = [&](wxEventType type, int code, wxWindow* target) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.SetEventObject(target);
        feeder.FilterEvent(event);
    };
    key(wxEVT_KEY_DOWN, 'Q', panel);          // held from elsewhere
    key(wxEVT_KEY_DOWN, WXK_DELETE, text);    // typed into the box
    key(wxEVT_KEY_UP, WXK_DELETE, text);
    key(wxEVT_KEY_UP, 'Q', text);             // released over the box: the engine had it down
    key(wxEVT_KEY_DOWN, WXK_DELETE, panel);   // not a text box: the engine's
    const std::vector<std::pair<win::UINT, win::WPARAM>> expected = {
        {win::WM_KEYDOWN, 'Q'}, {win::WM_KEYUP, 'Q'}, {win::WM_KEYDOWN, win::VK_DELETE}};
    EXPECT_EQ(sent, expected);
    frame->Destroy();
}

// Ctrl+Z in a bar's box: the box keeps no undo of its own, so its typing
// since it took the keyboard is undone first; with none, the key goes to
// the view, which runs Edit > Undo, and the box is left as it is.
TEST(ViewInputFeeder, CtrlZInABoxUndoesItsTypingAndThenReachesTheView) {
    ASSERT_TRUE(test::startWx());
    ui::WxWindowSystem windows;
    std::vector<std::pair<win::UINT, win::WPARAM>> sent;
    ui::ViewInputFeeder feeder(windows, [&](const win::MSG& m) { sent.emplace_back(m.message, m.wParam); });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bar");
    auto* size = new wxTextCtrl(frame, wxID_ANY, "25");
    int told = 0;
    size->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++told; });
    wxFocusEvent focus(wxEVT_SET_FOCUS);
    focus.SetEventObject(size);
    feeder.FilterEvent(focus);
    size->ChangeValue("2580");  // typed
    auto ctrlZ = [&] {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = 'Z';
        event.SetControlDown(true);
        event.SetEventObject(size);
        return feeder.FilterEvent(event);
    };
    EXPECT_EQ(ctrlZ(), wxEventFilter::Event_Processed);
    EXPECT_EQ(size->GetValue(), "25");
    EXPECT_EQ(told, 1) << "the box's followers hear of the text put back";
    EXPECT_TRUE(sent.empty()) << "the box's own undo is not the view's";
    EXPECT_EQ(ctrlZ(), wxEventFilter::Event_Processed);
    EXPECT_EQ(size->GetValue(), "25");
    const std::vector<std::pair<win::UINT, win::WPARAM>> undo = {{win::WM_KEYDOWN, 'Z'}};
    EXPECT_EQ(sent, undo) << "nothing typed: the view's Edit > Undo";
    frame->Destroy();
}

}  // namespace

namespace {

constexpr ui::ControlTemplate kBoxBar[] = {{102, ui::ControlKind::edit, "", {4, 4, 60, 12}}};

// A bar's box holds the keyboard, as it does under a window manager once
// clicked: Shift, Ctrl and Alt held with the pointer over the view still
// count for the engine at a press and a wheel turn there, and their
// releases reach it, while what is typed goes to the box alone. Before, the
// engine heard nothing of them: a Shift-drag of a gizmo moved it, a
// Ctrl-wheel zoomed instead of turning the brush.
TEST(ViewInputFeeder, ModifiersHeldOverTheViewCountWhileABoxHoldsTheKeyboard) {
    ASSERT_TRUE(test::startWx());
    LiveView live;
    ASSERT_TRUE(live.shown);
    auto* bar = new ui::ToolWindow(live.view->GetParent(), {"Box bar", {70, 20}, kBoxBar}, ui::ToolWindowFrame::bare);
    bar->Move(520, 40);
    bar->Show();
    ASSERT_TRUE(test::pumpEventsUntil([bar] { return bar->IsShownOnScreen(); }));
    auto* box = bar->control<wxTextCtrl>(102);
    ASSERT_TRUE(test::clickInto(box->GetScreenRect()));
    ASSERT_TRUE(test::pumpEventsUntil(
        [box] { return wxWindow::FindFocus() == box && test::focusedTopWindowTitle() == "Box bar"; }));
    ASSERT_TRUE(test::movePointerTo(live.view->ClientToScreen(wxPoint(60, 45))));

    const simKeyboard& keyboard = *g_input->getKeyboard();
    const struct {
        const char* name;
        int key;
        std::function<bool(const simInputEvent&)> counted;  // the modifier, as the engine has it at the event
    } modifiers[] = {
        {"Shift", WXK_SHIFT, [](const simInputEvent& e) { return e.shift == 1; }},
        {"Ctrl", WXK_CONTROL, [](const simInputEvent& e) { return e.ctrl == 1; }},
        {"Alt", WXK_ALT, [&keyboard](const simInputEvent&) { return keyboard.isAltDown(); }},
    };
    wxUIActionSimulator user;
    // Typed with Shift held, the letters are the box's alone.
    ASSERT_TRUE(user.KeyDown(WXK_SHIFT));
    ASSERT_TRUE(user.Char('q'));
    ASSERT_TRUE(user.KeyUp(WXK_SHIFT));
    EXPECT_TRUE(test::pumpEventsUntil([box] { return box->GetValue() == "Q"; }))
        << "the box holds \"" << box->GetValue() << "\"";
    EXPECT_FALSE(hasEvent(*live.recorder, simInputEvent_key, 'Q', simKeyState_pressed));
    EXPECT_FALSE(live.recorder->has(simInputEvent_character));

    for (const auto& modifier : modifiers) {
        SCOPED_TRACE(modifier.name);
        live.recorder->events.clear();
        ASSERT_TRUE(user.KeyDown(modifier.key));
        ASSERT_TRUE(user.MouseDown());
        ASSERT_TRUE(test::pumpEventsUntil(
            [&] { return hasEvent(*live.recorder, simInputEvent_mouseButton, simMouseButton_left, simButtonState_pressed); }));
        for (const simInputEvent& event : live.recorder->events)
            EXPECT_TRUE(event.type != simInputEvent_mouseButton || modifier.counted(event)) << "at the press";
        ASSERT_TRUE(user.MouseUp());
        // A wheel turn (button 4) through the server, as the wheel makes it.
        ASSERT_EQ(std::system("xdotool click 4"), 0);
        ASSERT_TRUE(test::pumpEventsUntil([&] { return live.recorder->has(simInputEvent_wheel); }));
        for (const simInputEvent& event : live.recorder->events)
            EXPECT_TRUE(event.type != simInputEvent_wheel || modifier.counted(event)) << "at the wheel turn";
        ASSERT_TRUE(user.KeyUp(modifier.key));
        EXPECT_TRUE(test::pumpEventsUntil([&] {
            return !keyboard.isKeyDown(win::VK_SHIFT) && !keyboard.isKeyDown(win::VK_CONTROL) && !keyboard.isAltDown();
        })) << "the engine still has it held";
    }

    bar->Destroy();
}

}  // namespace

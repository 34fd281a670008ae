#include "platform/ui/viewInputFeeder.h"

#include "platform/ui/inputPreFilter.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <wx/textentry.h>
#include <wx/window.h>

#include "platform/ui/wxWindowSystem.h"
#include "platform/win/winMessages.h"

namespace ui {

namespace {

// The message of a mouse button event: {down, up} per wx button.
struct ButtonMessages {
    wxEventType down, doubleClick, up;
    win::UINT downMessage, upMessage;
};
const std::array<ButtonMessages, 3> kButtonMessages = {{
    {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, win::WM_LBUTTONDOWN, win::WM_LBUTTONUP},
    {wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_DCLICK, wxEVT_MIDDLE_UP, win::WM_MBUTTONDOWN, win::WM_MBUTTONUP},
    {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_DCLICK, wxEVT_RIGHT_UP, win::WM_RBUTTONDOWN, win::WM_RBUTTONUP},
}};

bool isButtonMessage(win::UINT message) {
    for (const ButtonMessages& button : kButtonMessages)
        if (message == button.downMessage || message == button.upMessage) return true;
    return false;
}

// The display server's time of an event, as the pacing reads it.
uint32_t madeTime(long madeMs) { return static_cast<uint32_t>(madeMs); }

// A press or release of Shift, Ctrl or Alt (a character's code may have
// the same number).
bool isModifierKey(const win::MSG& message) {
    const win::WPARAM key = message.wParam;
    return message.message != win::WM_CHAR && (key == win::VK_SHIFT || key == win::VK_CONTROL || key == win::VK_MENU);
}

}  // namespace

ViewInputFeeder::ViewInputFeeder(WxWindowSystem& windows, Sink sink, HeldQuery held, WaitingQuery waiting)
    : windows_(windows), sink_(std::move(sink)), held_(std::move(held)), waiting_(std::move(waiting)) {
    wxEvtHandler::AddFilter(this);
}

ViewInputFeeder::~ViewInputFeeder() { wxEvtHandler::RemoveFilter(this); }

int ViewInputFeeder::FilterEvent(wxEvent& event) {
    if (!sink_) return Event_Skip;
    if (event.GetEventType() == wxEVT_ACTIVATE_APP) {
        if (!static_cast<const wxActivateEvent&>(event).GetActive()) releaseAllKeys();
        return Event_Skip;
    }
    if (event.GetEventType() == wxEVT_MENU_CLOSE) {
        releaseAllKeys();
        return Event_Skip;
    }
    if (event.GetEventType() == wxEVT_SET_FOCUS) {
        if (const auto* box = dynamic_cast<const wxTextEntry*>(wxDynamicCast(event.GetEventObject(), wxWindow)))
            textUndo_.tookKeyboard(*box);
        return Event_Skip;
    }
    if (const auto* mouse = dynamic_cast<const wxMouseEvent*>(&event)) catchUpModifiers(*mouse);
    win::MSG message;
    if (translate(event, &message)) {
        // Ctrl+Z in a text box undoes its typing, or else goes to the view
        // for Edit > Undo; the box itself keeps no undo to act on it.
        if (wxTextEntry* box = undoKeyInTextBox(event)) {
            if (!textUndo_.undoTyping(*box)) send(message, event.GetTimestamp());
            return Event_Processed;
        }
        // Typed into a text box, a key (Space too) belongs to the text alone.
        if (isTypedIntoText(event, message)) return Event_Skip;
        send(message, event.GetTimestamp());
    }
    return isSwallowed(event) ? Event_Processed : Event_Skip;
}

void ViewInputFeeder::inOrder(std::function<void()> action, long madeMs) {
    paced_.add(std::move(action), PacedInput::Step::none, madeTime(madeMs));
}

void ViewInputFeeder::send(const win::MSG& message, long madeMs) {
    if (isButtonMessage(message.message) && (message.hwnd != movedIn_ || message.lParam != movedTo_))
        send(win::MSG{message.hwnd, win::WM_MOUSEMOVE, 0, message.lParam}, madeMs);
    PacedInput::Step step = PacedInput::Step::none;
    if (message.message == win::WM_MOUSEMOVE) {
        movedIn_ = message.hwnd;
        movedTo_ = message.lParam;
        if (buttonsDown_.any()) step = PacedInput::Step::move;
    }
    for (size_t i = 0; i < kButtonMessages.size(); ++i) {
        if (message.message == kButtonMessages[i].downMessage) buttonsDown_.set(i);
        if (message.message == kButtonMessages[i].upMessage) buttonsDown_.reset(i);
    }
    if (isButtonMessage(message.message)) step = PacedInput::Step::button;
    trackKey(message);
    paced_.add([this, message] { sink_(message); }, step, madeTime(madeMs));
}

void ViewInputFeeder::catchUpModifiers(const wxMouseEvent& event) {
    const win::HWND window = windows_.handleOf(wxDynamicCast(event.GetEventObject(), wxWindow));
    const struct {
        win::UINT key;
        bool held;
    } modifiers[] = {
        {win::VK_SHIFT, event.ShiftDown()},
        {win::VK_CONTROL, event.ControlDown()},
        {win::VK_MENU, event.AltDown()},
    };
    for (const auto& [key, held] : modifiers) {
        if (keysDown_.test(key) == held) continue;
        const bool system = key == win::VK_MENU;
        const win::UINT message =
            system ? (held ? win::WM_SYSKEYDOWN : win::WM_SYSKEYUP) : (held ? win::WM_KEYDOWN : win::WM_KEYUP);
        send(win::MSG{window, message, key, 0}, event.GetTimestamp());
    }
}

bool ViewInputFeeder::isTypedIntoText(const wxEvent& event, const win::MSG& message) const {
    if (!dynamic_cast<const wxKeyEvent*>(&event)) return false;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || !dynamic_cast<wxTextEntry*>(window)) return false;
    // Shift, Ctrl and Alt type nothing; the engine reads them as what is
    // held with the pointer over the view.
    if (isModifierKey(message)) return false;
    // A key the engine was told is down still goes up there.
    const bool release = message.message == win::WM_KEYUP || message.message == win::WM_SYSKEYUP;
    return !(release && message.wParam < keysDown_.size() && keysDown_.test(message.wParam));
}

wxTextEntry* ViewInputFeeder::undoKeyInTextBox(const wxEvent& event) {
    const auto* key = dynamic_cast<const wxKeyEvent*>(&event);
    if (!key || key->GetEventType() != wxEVT_KEY_DOWN || key->GetKeyCode() != 'Z' ||
        key->GetModifiers() != wxMOD_CONTROL)
        return nullptr;
    return dynamic_cast<wxTextEntry*>(wxDynamicCast(event.GetEventObject(), wxWindow));
}

void ViewInputFeeder::trackKey(const win::MSG& message) {
    if (message.wParam >= keysDown_.size()) return;
    if (message.message == win::WM_KEYDOWN || message.message == win::WM_SYSKEYDOWN)
        keysDown_.set(message.wParam);
    else if (message.message == win::WM_KEYUP || message.message == win::WM_SYSKEYUP)
        keysDown_.reset(message.wParam);
}

void ViewInputFeeder::releaseAllKeys() {
    for (win::UINT key = 0; key < keysDown_.size(); ++key)
        if (keysDown_.test(key)) sendRelease(key);
}

void ViewInputFeeder::releaseKeysLetGo() {
    if (!sink_ || keysDown_.none()) return;
    std::vector<win::UINT> letGo;
    for (win::UINT key = 0; key < keysDown_.size(); ++key) {
        // A lock key's query tells whether its lock is on, not whether the
        // key is held: it is left to its own release.
        if (key == win::VK_CAPITAL || key == win::VK_NUMLOCK || key == win::VK_SCROLL) continue;
        if (keysDown_.test(key) && !held_(key)) letGo.push_back(key);
    }
    // Their releases may still be on their way, or wait in the pacing
    // behind input made while the key was held; a later frame asks again.
    if (letGo.empty() || paced_.waiting() || (waiting_ && waiting_())) return;
    for (const win::UINT key : letGo) sendRelease(key);
}

void ViewInputFeeder::sendRelease(win::UINT key) {
    send(win::MSG{nullptr, key == win::VK_MENU ? win::WM_SYSKEYUP : win::WM_KEYUP, key, 0}, 0);
}

bool ViewInputFeeder::translate(const wxEvent& event, win::MSG* message) {
    if (const auto* mouse = dynamic_cast<const wxMouseEvent*>(&event)) return translateMouse(*mouse, message);
    if (const auto* key = dynamic_cast<const wxKeyEvent*>(&event)) return translateKey(*key, message);
    return false;
}

bool ViewInputFeeder::isHandedOnWheel(const wxMouseEvent& event) {
    const auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    const long time = event.GetTimestamp();
    // A hand-on comes with the turn's own time, to a parent of the window
    // the turn was over (kept by address only: it may be gone by now).
    if (time == lastWheelTime_ && window &&
        std::find(lastWheelParents_.begin(), lastWheelParents_.end(), window) != lastWheelParents_.end())
        return true;
    lastWheelTime_ = time;
    lastWheelParents_.clear();
    for (const wxWindow* w = window ? window->GetParent() : nullptr; w; w = w->GetParent()) lastWheelParents_.push_back(w);
    return false;
}

bool ViewInputFeeder::translateMouse(const wxMouseEvent& event, win::MSG* message) {
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window) return false;
    const wxEventType type = event.GetEventType();
    const int x = toDevicePixels(window, event.GetX());
    const int y = toDevicePixels(window, event.GetY());

    message->hwnd = windows_.handleOf(window);
    message->wParam = 0;
    message->lParam = win::MAKELPARAM(x, y);
    if (type == wxEVT_MOTION) {
        message->message = win::WM_MOUSEMOVE;
        return true;
    }
    // The pointer leaving a window is input too: what was drawn under it
    // must go, so the engine draws a frame.
    if (type == wxEVT_LEAVE_WINDOW) {
        message->message = win::WM_MOUSELEAVE;
        return true;
    }
    if (type == wxEVT_MOUSEWHEEL) {
        if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || isHandedOnWheel(event)) return false;
        // wx and the system agree: positive turns away from the user.
        const int delta = std::clamp(event.GetWheelRotation(), -32768, 32767);
        const wxPoint screen = window->ClientToScreen(event.GetPosition());
        message->message = win::WM_MOUSEWHEEL;
        message->wParam = win::MAKEWPARAM(0, delta);
        message->lParam = win::MAKELPARAM(toDevicePixels(window, screen.x), toDevicePixels(window, screen.y));
        return true;
    }
    for (const ButtonMessages& button : kButtonMessages) {
        if (type == button.down || type == button.doubleClick) {
            message->message = button.downMessage;
            return true;
        }
        if (type == button.up) {
            message->message = button.upMessage;
            return true;
        }
    }
    return false;
}

bool ViewInputFeeder::translateKey(const wxKeyEvent& event, win::MSG* message) {
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    message->hwnd = windows_.handleOf(window);
    message->lParam = 0;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_CHAR) {
        // With Alt held the system makes a menu character, not a typed one.
        if (event.AltDown()) return false;
        const wxChar character = event.GetUnicodeKey();
        if (character == WXK_NONE) return false;
        message->message = win::WM_CHAR;
        message->wParam = static_cast<win::WPARAM>(character);
        return true;
    }
    if (type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP) return false;
    const win::UINT key = virtualKeyOf(event.GetKeyCode());
    if (key == 0) return false;
    const bool down = type == wxEVT_KEY_DOWN;
    const bool system = key == win::VK_MENU || event.AltDown();
    message->message = system ? (down ? win::WM_SYSKEYDOWN : win::WM_SYSKEYUP) : (down ? win::WM_KEYDOWN : win::WM_KEYUP);
    message->wParam = key;
    return true;
}

}  // namespace ui

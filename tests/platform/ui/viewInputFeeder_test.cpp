#include <algorithm>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/event.h>

#include "platform/ui/viewInputFeeder.h"
#include "platform/ui/wxWindowSystem.h"
#include "platform/win/winMessages.h"

namespace {

TEST(VirtualKeys, WxKeysMapToTheEnginesCodes) {
    struct Case {
        int wx;
        win::UINT vk;
    } cases[] = {
        {'A', 'A'},
        {'Z', 'Z'},
        {'0', '0'},
        {WXK_BACK, win::VK_BACK},
        {WXK_TAB, win::VK_TAB},
        {WXK_RETURN, win::VK_RETURN},
        {WXK_ESCAPE, win::VK_ESCAPE},
        {WXK_SPACE, win::VK_SPACE},
        {WXK_SHIFT, win::VK_SHIFT},
        {WXK_CONTROL, win::VK_CONTROL},
        {WXK_ALT, win::VK_MENU},
        {WXK_DELETE, win::VK_DELETE},
        {WXK_LEFT, win::VK_LEFT},
        {WXK_PAGEDOWN, win::VK_NEXT},
        {WXK_NUMPAD0, win::VK_NUMPAD0},
        {WXK_NUMPAD4, win::VK_NUMPAD0 + 4},
        {WXK_NUMPAD9, win::VK_NUMPAD0 + 9},
        {WXK_NUMPAD_ENTER, win::VK_RETURN},
        {WXK_NUMPAD_LEFT, win::VK_LEFT},
        {WXK_F1, win::VK_F1},
        {WXK_F12, win::VK_F1 + 11},
        {WXK_WINDOWS_LEFT, win::VK_LWIN},
        // Keys without a code of their own: punctuation would collide with
        // other keys ('.' is 46, the code of Delete), so it comes only as a
        // character.
        {'.', 0},
        {',', 0},
        {'a', 0},
        {WXK_NONE, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::virtualKeyOf(c.wx), c.vk) << "wx key " << c.wx;
}

}  // namespace

namespace {

// A wx key event as the toolkit makes it: the key code, the typed code point
// for characters, and whether Alt or Ctrl was held.
wxKeyEvent keyEvent(wxEventType type, int keyCode, bool alt = false, wxChar character = WXK_NONE) {
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.m_uniChar = character;
    event.SetAltDown(alt);
    return event;
}

struct Sent {
    win::UINT message;
    win::WPARAM wParam;
    bool operator==(const Sent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) {
    return out << "{message " << sent.message << ", wParam " << sent.wParam << "}";
}

class FeederKeys : public ::testing::Test {
protected:
    FeederKeys() : feeder(windows, [this](const win::MSG& message) { sent.push_back({message.message, message.wParam}); }) {}

    void feed(wxEvent&& event) { EXPECT_EQ(feeder.FilterEvent(event), wxEventFilter::Event_Skip); }

    ui::WxWindowSystem windows;
    std::vector<Sent> sent;
    ui::ViewInputFeeder feeder;
};

TEST_F(FeederKeys, KeysBecomeKeyMessagesAndAltMakesThemSystemKeys) {
    using namespace win;
    feed(keyEvent(wxEVT_KEY_DOWN, 'A'));
    feed(keyEvent(wxEVT_CHAR, 'a', false, L'a'));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_ALT, true));
    feed(keyEvent(wxEVT_KEY_UP, 'A', true));                  // let go of while Alt is held
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_RETURN, true));         // Alt+Enter
    feed(keyEvent(wxEVT_CHAR, WXK_RETURN, true, L'\r'));      // a menu character: none
    feed(keyEvent(wxEVT_KEY_UP, WXK_ALT, false));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_NUMPAD4));
    feed(keyEvent(wxEVT_KEY_DOWN, '.'));                      // no key code of its own
    feed(keyEvent(wxEVT_CHAR, '.', false, L'.'));
    feed(keyEvent(wxEVT_CHAR, 0, false, static_cast<wxChar>(0x1F600)));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_F1));
    const std::vector<Sent> expected = {
        {WM_KEYDOWN, 'A'},         {WM_CHAR, 'a'},          {WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYUP, 'A'},        {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSKEYUP, VK_MENU},
        {WM_KEYDOWN, VK_NUMPAD0 + 4}, {WM_CHAR, '.'},       {WM_CHAR, 0x1F600},
        {WM_KEYDOWN, VK_F1},
    };
    EXPECT_EQ(sent, expected);
}

TEST_F(FeederKeys, LosingTheFocusReleasesEveryKeyStillDown) {
    using namespace win;
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_SHIFT));
    feed(keyEvent(wxEVT_KEY_DOWN, 'W'));
    feed(keyEvent(wxEVT_KEY_DOWN, 'Q'));
    feed(keyEvent(wxEVT_KEY_UP, 'Q'));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_ALT, true));
    sent.clear();
    feed(wxActivateEvent(wxEVT_ACTIVATE_APP, true));
    EXPECT_TRUE(sent.empty()) << "gaining the focus releases nothing";
    feed(wxActivateEvent(wxEVT_ACTIVATE_APP, false));
    const std::vector<Sent> expected = {{WM_KEYUP, VK_SHIFT}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYUP, 'W'}};
    EXPECT_EQ(sent, expected);
    sent.clear();
    feed(wxActivateEvent(wxEVT_ACTIVATE_APP, false));
    EXPECT_TRUE(sent.empty()) << "each key is released once";
}

// The first key that walks a pop-up menu reaches the windows, its release
// goes to the menu: the key is released when the menu closes, or the view
// would take it as held from then on.
TEST_F(FeederKeys, AMenuClosingReleasesTheKeysItTook) {
    using namespace win;
    feed(wxMenuEvent(wxEVT_MENU_OPEN));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_DOWN));
    feed(wxMenuEvent(wxEVT_MENU_OPEN));  // a submenu
    feed(wxMenuEvent(wxEVT_MENU_CLOSE));
    feed(wxMenuEvent(wxEVT_MENU_CLOSE));
    feed(keyEvent(wxEVT_KEY_UP, WXK_RETURN));
    const std::vector<Sent> expected = {{WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_DOWN}, {WM_KEYUP, VK_RETURN}};
    EXPECT_EQ(sent, expected);
}

// Whatever holds the keyboard, a mouse event tells which of Shift, Ctrl
// and Alt are held: the engine hears of each change before the event, so a
// Shift-drag or a Ctrl-wheel over the view is one even while a bar's box
// takes the keys, and a release the box took is caught up with.
TEST_F(FeederKeys, ModifiersAMouseEventReportsReachTheEngineBeforeIt) {
    using namespace win;
    struct Held {
        bool shift, control, alt;
    };
    auto mouse = [](wxEventType type, Held held) {
        wxMouseEvent event(type);
        event.SetShiftDown(held.shift);
        event.SetControlDown(held.control);
        event.SetAltDown(held.alt);
        return event;
    };
    const struct {
        const char* what;
        wxEventType type;
        Held held;
        std::vector<Sent> expected;
    } steps[] = {
        {"a move with Shift held", wxEVT_MOTION, {true, false, false}, {{WM_KEYDOWN, VK_SHIFT}}},
        {"a press with Ctrl held too", wxEVT_LEFT_DOWN, {true, true, false}, {{WM_KEYDOWN, VK_CONTROL}}},
        {"a move with the same held", wxEVT_MOTION, {true, true, false}, {}},
        {"a wheel turn with Alt held too", wxEVT_MOUSEWHEEL, {true, true, true}, {{WM_SYSKEYDOWN, VK_MENU}}},
        {"a release with Ctrl let go of", wxEVT_LEFT_UP, {true, false, true}, {{WM_KEYUP, VK_CONTROL}}},
        {"a move with none held", wxEVT_MOTION, {false, false, false}, {{WM_KEYUP, VK_SHIFT}, {WM_SYSKEYUP, VK_MENU}}},
    };
    for (const auto& step : steps) {
        sent.clear();
        feed(mouse(step.type, step.held));
        EXPECT_EQ(sent, step.expected) << step.what;
    }

    // A modifier the engine had from its key is not pressed again, and its
    // key's release is not sent twice.
    sent.clear();
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_CONTROL));
    feed(mouse(wxEVT_MOTION, {false, true, false}));
    feed(keyEvent(wxEVT_KEY_UP, WXK_CONTROL));
    feed(mouse(wxEVT_MOTION, {false, false, false}));
    const std::vector<Sent> once = {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}};
    EXPECT_EQ(sent, once);
}

}  // namespace

namespace {

// A key whose press closed a box may have its release go to that box or to
// no window at all: the keyboard, asked once a frame, says it is up, and the
// engine is told, or the view would take it as held and draw every frame.
TEST(FeederKeysLetGo, AKeyTheKeyboardNoLongerHoldsIsReleasedOnce) {
    using namespace win;
    ui::WxWindowSystem windows;
    std::vector<Sent> sent;
    std::vector<UINT> held, asked;
    ui::ViewInputFeeder feeder(
        windows, [&](const MSG& message) { sent.push_back({message.message, message.wParam}); },
        [&](UINT key) {
            asked.push_back(key);
            return std::find(held.begin(), held.end(), key) != held.end();
        });
    const auto feed = [&](wxKeyEvent&& event) { feeder.FilterEvent(event); };

    feeder.releaseKeysLetGo();
    EXPECT_TRUE(asked.empty()) << "with no key down the keyboard is not asked";

    held = {VK_RETURN, VK_SHIFT, VK_CAPITAL};
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_RETURN));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_SHIFT));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_CAPITAL));
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_ALT, true));
    held.push_back(VK_MENU);
    sent.clear();
    feeder.releaseKeysLetGo();
    EXPECT_TRUE(sent.empty()) << "keys still held stay down";

    // Enter's and Alt's releases went elsewhere; Caps Lock's query would tell
    // its lock, so it waits for its own release.
    held = {VK_SHIFT};
    feeder.releaseKeysLetGo();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYUP, VK_RETURN}, {WM_SYSKEYUP, VK_MENU}}));
    sent.clear();
    feeder.releaseKeysLetGo();
    EXPECT_TRUE(sent.empty()) << "each key is released once";
    EXPECT_EQ(std::count(asked.begin(), asked.end(), UINT(VK_CAPITAL)), 0);

    // A key pressed again is down again.
    held = {VK_SHIFT, VK_RETURN};
    feed(keyEvent(wxEVT_KEY_DOWN, WXK_RETURN));
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, VK_RETURN}}));
}

// Ctrl let go of just after the button that ends a Ctrl drag: the keyboard
// already says Ctrl is up while both releases wait in the queue. The engine
// sees the button's release first, Ctrl still held, and Ctrl's own after it;
// a release that never comes is sent once nothing waits.
TEST(FeederKeysLetGo, AReleaseStillOnItsWayIsLeftToArrive) {
    using namespace win;
    ui::WxWindowSystem windows;
    std::vector<Sent> sent;
    bool ctrlHeld = true, inputWaits = false;
    ui::ViewInputFeeder feeder(
        windows, [&](const MSG& message) { sent.push_back({message.message, message.wParam}); },
        [&](UINT key) { return key == VK_CONTROL && ctrlHeld; }, [&] { return inputWaits; });
    wxKeyEvent ctrlDown = keyEvent(wxEVT_KEY_DOWN, WXK_CONTROL);
    feeder.FilterEvent(ctrlDown);
    sent.clear();

    ctrlHeld = false;
    inputWaits = true;
    feeder.releaseKeysLetGo();
    EXPECT_TRUE(sent.empty()) << "Ctrl released ahead of the events still waiting";
    wxKeyEvent ctrlUp = keyEvent(wxEVT_KEY_UP, WXK_CONTROL);
    feeder.FilterEvent(ctrlUp);
    inputWaits = false;
    feeder.releaseKeysLetGo();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYUP, VK_CONTROL}})) << "Ctrl released once, by its own event";

    // Its release gone astray: sent once the queue is empty.
    sent.clear();
    ctrlHeld = true;
    feeder.FilterEvent(ctrlDown);
    ctrlHeld = false;
    inputWaits = true;
    feeder.releaseKeysLetGo();
    inputWaits = false;
    feeder.releaseKeysLetGo();
    EXPECT_EQ(sent, (std::vector<Sent>{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, VK_CONTROL}}));
}

TEST(VirtualKeys, EachEngineCodeNamesEveryWxKeyOfIt) {
    using namespace win;
    EXPECT_EQ(ui::wxKeyCodesOf(VK_RETURN), (std::vector<int>{WXK_RETURN, WXK_NUMPAD_ENTER}));
    EXPECT_EQ(ui::wxKeyCodesOf(VK_LEFT), (std::vector<int>{WXK_LEFT, WXK_NUMPAD_LEFT}));
    EXPECT_EQ(ui::wxKeyCodesOf('Q'), (std::vector<int>{'Q'}));
    EXPECT_EQ(ui::wxKeyCodesOf(VK_NUMPAD0 + 7), (std::vector<int>{WXK_NUMPAD7}));
    EXPECT_EQ(ui::wxKeyCodesOf(VK_F1 + 4), (std::vector<int>{WXK_F5}));
    EXPECT_EQ(ui::wxKeyCodesOf(VK_DELETE), (std::vector<int>{WXK_DELETE, WXK_NUMPAD_DELETE}));
    // Every wx code named maps back to the engine's code.
    for (UINT key = 1; key < 256; ++key)
        for (int code : ui::wxKeyCodesOf(key)) EXPECT_EQ(ui::virtualKeyOf(code), key) << "wx key " << code;
}

}  // namespace

// The common rules of the GUI script functions, as scripts meet them:
// getters of a name no element has give one neutral result (never nil),
// setters of such a name do nothing and raise no error, any number but 0
// counts as true, arguments are counted from the top of the stack (an extra
// leading one is ignored), rectangles are truncated toward zero, numbers
// are clamped before they reach a widget, and a current dialog form that
// names nothing ends the form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gui/simGuiGroupFrame.h"
#include "engine/gui/simGuiImage.h"
#include "engine/gui/simGuiNumbers.h"
#include "tests/engine/gui/guiTestBench.h"

namespace {

// Each test gets its own bench, so GUI state never carries from one test to the next; only the
// label made in the constructor is shared.
class GuiScriptFunctionsTest : public ::testing::Test {
protected:
    // Label 'a' (x 10, y 10, 50 by 20, text 'text') is the one real name the tests read and
    // change, as against 'missing', which no element has.
    GuiScriptFunctionsTest() { bench.lua("createGuiLabel('a', 10, 10, 50, 20, '', 'text', 'left')"); }
    guitest::GuiBench bench;
};

}  // namespace

TEST_F(GuiScriptFunctionsTest, GettersOfAMissingNameGiveOneNeutralResult) {
    struct Case {
        const char* call;
        // luaValue wraps the call in tostring, so a numeric result compares as text, e.g. "0", and
        // the empty text as "".
        const char* value;  // as Lua's tostring prints it
    };
    const Case cases[] = {
        {"gui_getText('missing')", ""},
        {"gui_getData('missing')", "0"},
        {"gui_getEnabledState('missing')", "0"},
        {"gui_exists('missing')", "0"},
        {"gui_exists('a')", "1"},
    };
    for (const Case& c : cases) {
        // select('#', call) counts the values the call returns; "1" means the getter gave exactly
        // one value, neither none nor extras.
        EXPECT_EQ(bench.luaValue(std::string("select('#', ") + c.call + ")"), "1") << c.call;
        EXPECT_EQ(bench.luaValue(c.call), c.value) << c.call;
    }
    // Checks the type separately because luaValue turns a number into text too, so "" alone would
    // not prove a string came back.
    EXPECT_EQ(bench.luaValue("type(gui_getText('missing'))"), "string");
    // Setters of a missing name are no errors and leave the stack alone.
    const int top = bench.luaStackTop();
    // The C++ literals join with no space between calls, e.g. "...0)gui_setEnabledState(...",
    // which Lua still parses as separate statements; any raised error would fail the test inside
    // lua().
    bench.lua("gui_setText('missing', 'x') gui_setData('missing', 1) gui_setVisibleState('missing', 0)"
              "gui_setEnabledState('missing', 0) gui_setAttribute('missing', 'colour', '1,2,3,4')"
              "gui_setTooltip('missing', 'tip', '') destroyGuiElement('missing')"
              "gui_setOkElement('missing') gui_setCancelElement('missing')");
    EXPECT_EQ(bench.luaStackTop(), top);
    // gui_setOkElement with an unknown name must leave the manager's OK element unset rather than
    // clear or point it anywhere.
    EXPECT_EQ(bench.manager->okElement, nullptr);
}

TEST_F(GuiScriptFunctionsTest, AnyNumberButZeroIsTrue) {
    struct Case {
        const char* call;
        bool visible, enabled;
    };
    // Rows run in order on the same label, so state carries over: the third row's -2 shows it
    // again and disables it, and the fourth row's 0.001 re-enables it.
    const Case cases[] = {
        {"gui_setVisibleState('a', 0.5)", true, true},
        {"gui_setVisibleState('a', 0)", false, true},
        {"gui_setVisibleState('a', -2) gui_setEnabledState('a', 0)", true, false},
        {"gui_setEnabledState('a', 0.001)", true, true},
    };
    for (const Case& c : cases) {
        bench.lua(c.call);
        // Visibility is read from the element itself, while the enabled state is read back through
        // the script getter as "1" or "0".
        EXPECT_EQ(bench.find("a")->isVisible(), c.visible) << c.call;
        EXPECT_EQ(bench.luaValue("gui_getEnabledState('a')"), c.enabled ? "1" : "0") << c.call;
    }
}

TEST_F(GuiScriptFunctionsTest, ArgumentsCountFromTheTopOfTheStack) {
    // Three arguments where two are expected: the function takes the last two from the top of the
    // stack, so 'a' gets 'hello' and 'ignored' is skipped.
    bench.lua("gui_setText('ignored', 'a', 'hello')");
    EXPECT_EQ(bench.luaValue("gui_getText('a')"), "hello");
    // Nine arguments against the usual eight, so 'b' becomes the name and 20, 30, 40, 50 the
    // rectangle.
    bench.lua("createGuiLabel('ignored', 'b', 20, 30, 40, 50, '', 'b text', 'left')");
    simGuiElement* b = bench.find("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getX(), 20);
    EXPECT_EQ(b->getHeight(), 50);
    EXPECT_EQ(bench.luaValue("gui_getText('b')"), "b text");
}

TEST_F(GuiScriptFunctionsTest, CreationTruncatesAndPassesUnknownNamesOn) {
    // Truncation toward zero: 10.9 gives 10, -0.5 gives 0 (a floor would give -1) and 20.7 gives
    // 20.
    bench.lua("createGuiLabel('x1', 10.9, -0.5, 20.7, 5, '', '', 'left')");
    EXPECT_EQ(bench.find("x1")->getX(), 10);
    EXPECT_EQ(bench.find("x1")->getY(), 0);
    EXPECT_EQ(bench.find("x1")->getWidth(), 20);
    bench.lua("createGuiGroupFrame('f', 0, 0, 10, 10, '') createGuiGroupFrame('g', 0, 0, 10, 10, 'simGuiFrameStyle_dark')");
    // An empty style text yields style 1, while the named style yields 5, as the two expectations
    // require.
    EXPECT_EQ(bench.find<simGuiGroupFrame>("f")->getFrameStyle(), 1);
    EXPECT_EQ(bench.find<simGuiGroupFrame>("g")->getFrameStyle(), 5);
    // An image file that is not loaded still creates the element, just with an empty frame list.
    bench.lua("createGuiImage('i', 0, 0, 10, 10, 'notLoaded.png')");
    ASSERT_NE(bench.find<simGuiImage>("i"), nullptr);
    EXPECT_TRUE(bench.find<simGuiImage>("i")->getFrames().empty());
}

TEST_F(GuiScriptFunctionsTest, ACurrentFormThatNamesNothingEndsTheForm) {
    // Both labels sit at 110,110, inside the form's 100..150 square, so only the form being ended,
    // not their position, keeps 'outside' out of it.
    bench.lua("createGuiGroupFrame('form', 100, 100, 50, 50, '') gui_setCurrentDialogForm('form')"
              "createGuiLabel('inside', 110, 110, 5, 5, '', '', 'left')"
              "gui_setCurrentDialogForm('missing')"
              "createGuiLabel('outside', 110, 110, 5, 5, '', '', 'left')");
    EXPECT_EQ(bench.find("inside")->getParentForm(), bench.find("form"));
    EXPECT_EQ(bench.find("outside")->getParentForm(), nullptr);
    EXPECT_EQ(bench.manager->currentDialogForm, nullptr);
}

// Huge, infinite and NaN numbers, as numbers and as property texts, reach
// no widget unclamped: each case makes its widget with them, then the
// widget is drawn, updated, clicked, wheeled and given Up and Down, and the
// sanitised build would stop at any undefined conversion or sum.
TEST_F(GuiScriptFunctionsTest, HugeInfiniteAndNaNNumbersAreClampedBeforeTheyReachAWidget) {
    // In Lua 0/0 is NaN and 1/0 is infinity; 3e38 sits near the top of the float range.
    bench.lua("huge, nan, inf = 3e38, 0/0, 1/0");
    const char* const cases[] = {
        "createGuiListBox('w', 100, 100, 200, 100, '', '') gui_setText('w', 'a') gui_setText('w', 'b') "
        "gui_setData('w', huge)",
        "createGuiListBox('w', 100, 100, 200, 100, '', '') gui_setText('w', 'a') gui_setData('w', -huge)",
        "createGuiListBox('w', 100, 100, 200, 100, '', '') gui_setText('w', 'a') gui_setData('w', nan)",
        "createGuiListBox('w', 100, 100, 200, 100, '', '') gui_setText('w', 'a') gui_setData('w', inf)",
        "createGuiTable('w', 100, 100, 200, 100, '') gui_setData('w', huge)",
        "createGuiTable('w', 100, 100, 200, 100, '') gui_setData('w', -inf)",
        "createGuiComboBox('w', 100, 100, 200, 24, '', '', '', '') gui_setText('w', 'a') gui_setData('w', huge)",
        "createGuiTreeViewBox('w', 100, 100, 200, 100, '', '') gui_setText('w', 'a') gui_setData('w', huge)",
        "createGuiProgressBar('w', 100, 100, 200, 20) gui_setData('w', -huge)",
        "createGuiCheckBox('w', 100, 100, 22, 22, '', '') gui_setData('w', nan)",
        "createGuiSlider('w', 100, 100, 200, 30, '') gui_setAttribute('w', 'rangeLow', '-1e300')"
        "gui_setAttribute('w', 'rangeHigh', '1e300') gui_setData('w', huge)",
        "createGuiSlider('w', 100, 100, 200, 30, '') gui_setAttribute('w', 'divisions', '99999999999')"
        "gui_setAttribute('w', 'divisionLabel', '99999999999:x') gui_setText('w', '1e999')",
        "createGuiWheel('w', 100, 100, '', '') gui_setAttribute('w', 'rangeMin', '-1e300')"
        "gui_setAttribute('w', 'rangeMax', '1e300') gui_setData('w', huge)",
        "createGuiEditBox('w', 100, 100, 120, 20, '') gui_setAttribute('w', 'numericOnlyInteger', '99999999999')"
        "gui_setAttribute('w', 'rangeHigh', '1e999') gui_setAttribute('w', 'rangeLow', '-1e999') gui_setData('w', huge)",
        "createGuiImage('w', 100, 100, 64, 64, '') gui_setAttribute('w', 'frameInterval', '1e300')"
        "gui_setAttribute('w', 'rotateRate', '1e300')",
        "createGuiImage('w', 100, 100, 64, 64, '') gui_setAttribute('w', 'frameInterval', 'nan')",
        "createGuiCustomButton('w', 100, 100, 80, 24, 'x', '') gui_setAttribute('w', 'buttonUVs0_x', '1e300')",
        "createGuiLabel('w', huge, -huge, huge, nan, '', 'text', 'centre')",
        "createGuiButton('w', -huge, huge, inf, -inf, 'Go', '')",
        "createGuiEditBox('w', huge, huge, huge, huge, '')",
        "createGuiTextBox('w', nan, nan, huge, huge, '', 'left', 'some words to wrap')",
        "createGuiMessageBox('w', huge, -huge, huge, huge, 'T', 'M', 'OK', '')",
        "createGuiDialogBox('w', 100, 100, 300, 200, 'T', 'centre', '') gui_setDialogBoxAlignmentOffset('w', huge, -inf)",
        "createGuiDialogBox('w', huge, huge, huge, huge, 'T', 'bottomRight', '')",
        "createGuiLabel('w', 100, 100, 100, 20, '', 'text', 'left') gui_setAttribute('w', 'colour', "
        "'99999999999,-99999999999,1e300,nan')",
    };
    // Every case builds a widget named 'w', drives it through drawing, keys, wheel, a data
    // round-trip, a click, a 16 ms step and a second draw, then destroys it before the next case.
    for (const char* make : cases) {
        bench.lua(make);
        bench.render();
        bench.manager->focusElement = bench.find("w");
        // Keys 38 and 40 are Up and Down, sent as full press-and-release pairs.
        for (const uint32_t key : {38u, 40u, 38u}) {
            bench.key(key, simKeyState_pressed);
            bench.key(key, simKeyState_released);
        }
        bench.wheel(true);
        bench.wheel(false);
        // Feeds the widget's own value back through the setter, so a value that came out unclamped
        // is clamped again on the way in.
        bench.lua("gui_setData('w', gui_getData('w'))");
        // 150,110 lies inside every widget placed at 100,100, so the click reaches it.
        bench.click(150, 110);
        bench.advance(16.0);
        bench.render();
        // If the value were NaN, stod would parse it and fabs(NaN) <= limit would be false, so the
        // expectation also catches a NaN left in the widget.
        const double data = std::stod(bench.luaValue("gui_getData('w')"));
        EXPECT_LE(std::fabs(data), kGuiValueLimit) << make;
        // Also removes the w_label and w_button names; destroying a name that does not exist
        // raises no error, as the first test checks.
        bench.lua("destroyGuiElement('w') destroyGuiElement('w_label') destroyGuiElement('w_button')");
        // The update lets the destruction take effect, so the next case's 'w' is made fresh.
        bench.update();
    }
    // Checked with exact numbers: huge clamps x to kGuiCoordinateLimit, -huge clamps y to its
    // negative, a NaN width becomes 0 and 20.5 truncates to 20.
    bench.lua("createGuiLabel('w', huge, -huge, nan, 20.5, '', '', 'left')");
    EXPECT_EQ(bench.find("w")->getX(), static_cast<int32_t>(kGuiCoordinateLimit));
    EXPECT_EQ(bench.find("w")->getY(), -static_cast<int32_t>(kGuiCoordinateLimit));
    EXPECT_EQ(bench.find("w")->getWidth(), 0);
    EXPECT_EQ(bench.find("w")->getHeight(), 20);
}

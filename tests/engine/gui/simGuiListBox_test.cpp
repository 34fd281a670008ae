// List boxes through the real mouse and keyboard: picking by click and keys
// with one report per pick, separators, drags that are not clicks, scrolling
// by wheel, arrows, page clicks and the thumb with the render's clamp, the
// scroll bar's appearance, clipping, and a list that cannot be picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/gui/simGuiListBox.h"
#include "tests/engine/gui/guiTestBench.h"

using guitest::DrawCall;

namespace {

// The list at (100, 100), 200 x 100: five rows of 20 pixels in view, row i
// (counted from the top of the view) from 105 + 20 i.
class GuiListBoxTest : public ::testing::Test {
protected:
    // Calls made through the script's record() are kept for takeCalls, and the list's change
    // function 'picked' records the list's name and the row's text, so a pick shows up as "l
    // <text>". One update runs after the list is created and before any test acts on it.
    GuiListBoxTest() {
        bench.recordCalls();
        bench.lua("function picked(name, text) record(name, text) end "
                  "createGuiListBox('l', 100, 100, 200, 100, '', 'picked')");
        bench.update();
    }
    // Each gui_setText call appends one row, named r0, r1 and so on. The render afterwards lets
    // checks made before any other render, such as hasScrollBar, see the new rows.
    void addRows(int count) {
        for (int i = 0; i < count; ++i) bench.lua("gui_setText('l', 'r" + std::to_string(i) + "')");
        bench.render();
    }
    // Looks up the element named "l" as a simGuiListBox.
    simGuiListBox* list() { return bench.find<simGuiListBox>("l"); }
    // The middle of the row in view at position i.
    static int32_t rowY(int i) { return 115 + 20 * i; }
    guitest::GuiBench bench;
};

}  // namespace

// The steps run in order against one list. Each step must leave gui_getText at its text and must
// record exactly its calls, so a step that picks nothing has to record nothing. The second click
// on row 1 still reports, which gives one report per pick even when the row stays the same.
TEST_F(GuiListBoxTest, ClicksAndKeysPickRowsAndReportEachPick) {
    addRows(3);
    // An empty text appends a row that the steps treat as a separator. A click on it picks
    // nothing, but Up and Down onto it pick it and report an empty text ("l ").
    bench.lua("gui_setText('l', '') gui_setText('l', 'after')");  // a separator at 3
    bench.render();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;  // gui_getText afterwards
        std::vector<std::string> calls;
    };
    // Key code 38 is Up and 40 is Down. Only the second argument 2 moves the selection, as "Up
    // pressed only" with 1 shows. The drag's release picks row 4 ("after"), and the click that
    // follows in the same frame picks nothing until the update in the next step. gui_setData
    // selects row 0 without a report.
    const Step steps[] = {
        {"click row 1", [&] { bench.click(150, rowY(1)); }, "r1", {"l r1"}},
        {"click it again", [&] { bench.click(150, rowY(1)); }, "r1", {"l r1"}},
        {"press without release", [&] { bench.moveTo(150, rowY(2)); bench.press(); }, "r1", {}},
        {"release", [&] { bench.release(); }, "r2", {"l r2"}},
        {"click the separator", [&] { bench.click(150, rowY(3)); }, "r2", {}},
        {"a drag's own release picks", [&] { bench.drag(150, rowY(0), 150, rowY(4)); }, "after", {"l after"}},
        {"a click later in the frame of a drag", [&] { bench.click(150, rowY(1)); }, "after", {}},
        {"Up onto the separator", [&] { bench.update(); bench.key(38, 2); }, "", {"l "}},
        {"Up", [&] { bench.key(38, 2); }, "r2", {"l r2"}},
        {"Down", [&] { bench.key(40, 2); }, "", {"l "}},
        {"Down again", [&] { bench.key(40, 2); }, "after", {"l after"}},
        {"Down on the last row", [&] { bench.key(40, 2); }, "after", {}},
        {"Up pressed only", [&] { bench.key(38, 1); }, "after", {}},
        {"script's own pick reports nothing", [&] { bench.lua("gui_setData('l', 0)"); }, "r0", {}},
        {"Up on the first row", [&] { bench.key(38, 2); }, "r0", {}},
        {"click beside the rows", [&] { bench.click(290, rowY(1)); }, "r0", {}},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(bench.luaValue("gui_getText('l')"), step.text) << step.what;
        EXPECT_EQ(bench.takeCalls(), step.calls) << step.what;
    }
}

// With 12 rows and 5 in view, the first row ranges over 12 - 5 = 7 rows, from 0 to 7.
TEST_F(GuiListBoxTest, ScrollingIsClampedByTheRender) {
    addRows(12);  // 12 rows, 5 in view: first row 0..7
    ASSERT_TRUE(list()->hasScrollBar());
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t firstRow;
    };
    // The arrow and page targets at x 292 lie in the scroll bar on the list's right edge. A press
    // on the down arrow alone does not scroll; its release scrolls one row. Twenty wheel steps
    // from row 4 stop at 7.
    const Step steps[] = {
        {"wheel: the new list has the focus", [&] { bench.wheel(true); }, 1},
        {"wheel away past the top", [&] { bench.wheel(false); bench.wheel(false); }, 0},
        {"down arrow pressed", [&] { bench.moveTo(292, 192); bench.press(); }, 0},
        {"down arrow released", [&] { bench.release(); }, 1},
        {"page down under the thumb", [&] { bench.click(292, 170); }, 4},
        {"page down again, past the end", [&] { bench.click(292, 180); }, 7},
        {"page up over the thumb", [&] { bench.click(292, 120); }, 4},
        {"wheel far past the end", [&] { for (int i = 0; i < 20; ++i) bench.wheel(true); }, 7},
        {"up arrow", [&] { bench.click(292, 108); }, 6},
    };
    // The render comes before the check because the render clamps the first row into 0..7, so
    // reading it straight after the act could give an unclamped value.
    for (const Step& step : steps) {
        step.act();
        bench.render();
        EXPECT_EQ(list()->getFirstRow(), step.firstRow) << step.what;
    }
    // The thumb of 12 rows at row 6 is hit from 100 + 16 + 68 x 6 / 12 = 150
    // to 100 + 32 + 68 x 9 / 12 = 183; it moves a row every 36 / 12 pixels.
    bench.drag(292, 160, 292, 151, 1);
    bench.render();
    EXPECT_EQ(list()->getFirstRow(), 3);
    EXPECT_TRUE(bench.takeCalls().empty()) << "scrolling picks nothing";
}

// Five rows of 20 fill the 100-pixel view exactly, so the bar appears only with a sixth row. The
// highlight's right edge then moves from 298 to 266, 32 pixels narrower.
TEST_F(GuiListBoxTest, TheScrollBarAppearsWithOneRowMoreThanFitsAndNarrowsTheHighlight) {
    addRows(5);
    EXPECT_FALSE(list()->hasScrollBar());
    // Row 0 is selected so that a highlight is drawn.
    bench.click(150, rowY(0));
    bench.render();
    // Returns the largest x2 among the pieces of the second rects call. When fewer than two rects
    // calls were made it returns 0, so the checks fail instead of indexing past the end.
    const auto highlightRight = [&] {
        // The highlight frame is the first rects draw after the list's frame.
        const std::vector<DrawCall> rects = bench.canvas.of(DrawCall::Kind::rects);
        float right = 0.0f;
        if (rects.size() > 1)
            for (const simScreenRect& piece : rects[1].pieces) right = std::max(right, piece.x2);
        return right;
    };
    EXPECT_EQ(highlightRight(), 298.0f);
    bench.lua("gui_setText('l', 'r5')");
    bench.render();
    EXPECT_TRUE(list()->hasScrollBar());
    EXPECT_EQ(highlightRight(), 266.0f);
}

// Eight rows are added but only the five in view produce text calls. Two clip calls are made: one
// at x 102 with height 96 before the first text, and one after the last text that clears the clip.
TEST_F(GuiListBoxTest, RowsAreClippedInsideTheFrame) {
    addRows(8);
    const std::vector<DrawCall>& calls = bench.render();
    std::vector<size_t> clips, texts;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == DrawCall::Kind::clip) clips.push_back(i);
        if (calls[i].kind == DrawCall::Kind::text) texts.push_back(i);
    }
    ASSERT_EQ(clips.size(), 2u);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(calls[clips[0]].x, 102);
    EXPECT_EQ(calls[clips[0]].height, 96);
    EXPECT_LT(clips[0], texts.front());
    EXPECT_GT(clips[1], texts.back());
    EXPECT_EQ(calls[clips[1]].width, 0) << "the clip is cleared";
    EXPECT_EQ(calls[texts[0]].y, 108);  // 105 + 10 - 6.5, truncated
}

// With selectable off, the click, the Down key and the wheel leave no hover row and keep the data
// at 0, and nothing is reported. The wheel still scrolls the first row to 1.
TEST_F(GuiListBoxTest, AnUnselectableListScrollsButPicksNothing) {
    addRows(8);
    bench.lua("gui_setAttribute('l', 'selectable', '0')");
    bench.click(150, rowY(1));
    bench.key(40, 2);
    bench.wheel(true);
    EXPECT_EQ(list()->getHoverRow(), -1);
    EXPECT_EQ(bench.luaValue("gui_getData('l')"), "0");
    EXPECT_EQ(list()->getFirstRow(), 1);
    EXPECT_TRUE(bench.takeCalls().empty());
}

// A list with no rows ignores a click and both arrow keys. A render then draws a single rects
// call, the frame, and no text.
TEST_F(GuiListBoxTest, AnEmptyListDrawsItsFrameOnlyAndPicksNothing) {
    bench.render();
    bench.click(150, rowY(0));
    bench.key(40, 2);
    bench.key(38, 2);
    EXPECT_EQ(bench.luaValue("gui_getText('l')"), "");
    EXPECT_TRUE(bench.takeCalls().empty());
    bench.render();
    EXPECT_EQ(bench.canvas.of(DrawCall::Kind::rects).size(), 1u);
    EXPECT_TRUE(bench.canvas.of(DrawCall::Kind::text).empty());
    // Sends "#CLEAR" to a list that is already empty; no check follows it.
    bench.lua("gui_setText('l', '#CLEAR')");
}

// A list 64 pixels tall has two 16-pixel ends, which leave 32 pixels for the track, and the
// thumb's 32-pixel minimum fills them. A drag on the thumb at x 492 (400 + 100 - 8) therefore
// cannot move the first row.
TEST_F(GuiListBoxTest, AThumbWithNoTrackIsNotDragged) {
    bench.lua("createGuiListBox('short', 400, 100, 100, 64, '', '')");
    for (int i = 0; i < 9; ++i) bench.lua("gui_setText('short', 'x')");
    bench.render();
    auto* shortList = bench.find<simGuiListBox>("short");
    ASSERT_TRUE(shortList->hasScrollBar());
    const int32_t before = shortList->getFirstRow();
    bench.drag(492, 135, 492, 160);
    bench.render();
    EXPECT_EQ(shortList->getFirstRow(), before);
}

// The element "n" is destroyed before each pass, so each pass starts from a new list; the first
// pass destroys a name that is not there yet. The update at the end of a pass comes before the
// next destroy and create. Both the empty list and the list of three rows must come out with no
// scroll bar.
TEST_F(GuiListBoxTest, AListOfNegativeHeightHasNoScrollBar) {
    for (const int rows : {0, 3}) {
        bench.lua("destroyGuiElement('n') createGuiListBox('n', 100, 300, 200, -1000000, '', '')");
        for (int i = 0; i < rows; ++i) bench.lua("gui_setText('n', 'r')");
        bench.render();
        EXPECT_FALSE(bench.find<simGuiListBox>("n")->hasScrollBar()) << rows;
        bench.update();
    }
}

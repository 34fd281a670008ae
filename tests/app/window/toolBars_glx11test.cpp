// The tool bars of the built program where a modeller looks for them, under
// a window manager and on a bare X server. The toolbox's tools chosen in
// turn, round after round, each bring their bar onto the strip right above
// the view, never over the menu bar; a menu of the main window opened with
// each bar shown lies above every bar; Space over the view after each choice
// turns it to the texture and back, the keyboard left with the view rather
// than in the new bar's box; the object bar stands at the view's right edge
// for the window's real size (maximised under the window manager); the text
// editor opens under its bar each time, takes the keyboard, and each letter
// typed into it shows at once in the view's preview, the pointer unmoved.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/app/window/paintingToolbox.h"
#include "tests/support/schemeSession.h"

namespace {

using namespace paintingtoolbox;
using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::ScreenRect;

// The File menu's title in the main window's menu bar.
constexpr int kFileX = 15, kFileY = 12;
// How often the tools are chosen in turn: a bar that came back in the wrong
// place did so after a few rounds.
constexpr int kRounds = 4;

int right(const ScreenRect& r) { return r.x + r.width; }
int bottom(const ScreenRect& r) { return r.y + r.height; }

class BarsSession {
public:
    BarsSession(ProgramHarness& program, SchemeSession& run) : program_(program), run_(run) {}

    std::optional<ScreenRect> rect(unsigned long window) { return program_.display().windowRect(window); }
    std::optional<ScreenRect> view() { return rect(program_.viewWindow()); }

    bool chooseTool(int tool) {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        return toolbox && run_.clickControl(toolbox, kToolbox, toolButton(tool));
    }

    // Whether `bar` stands on the strip: its bottom on the view's top edge,
    // from the view's left edge to no further than the window's right.
    bool onTheStrip(unsigned long bar) {
        const auto shown = rect(bar), seen = view(), window = rect(run_.window());
        return shown && seen && window && shown->x == seen->x && bottom(*shown) == seen->y &&
               right(*shown) <= right(*window);
    }
    // Waits until the bar of the tool just chosen shows on the strip, and
    // none other does; `previous` is the bar it replaces (0 for none). The
    // bar, or 0 when it never stood there.
    unsigned long barOnTheStrip(unsigned long previous) {
        const unsigned long bar = run_.stripBar(previous);
        const bool placed = bar && ProgramHarness::waitUntil([&] {
            return onTheStrip(bar) && run_.stripBarShown(bar) == 0;
        });
        return placed ? bar : 0;
    }
    bool noBarOnTheStrip() { return ProgramHarness::waitUntil([&] { return run_.stripBarShown() == 0; }); }

    // The File menu popped up with a click, as a user opens it: once the
    // program holds still, with whatever it did as the menu opened done, its
    // window lies above each of `bars`. A click on its title closes it again.
    bool menuAboveEvery(const std::vector<unsigned long>& bars, const std::string& shotName) {
        const std::vector<unsigned long> before = program_.display().shownPopUps();
        if (!program_.click(run_.window(), kFileX, kFileY)) return false;
        const unsigned long menu = program_.waitForNewPopUp(before);
        if (!menu || !program_.waitForStill(run_.window())) return false;
        program_.screenshot(shotName);
        bool above = true;
        for (const unsigned long bar : bars) {
            const bool over = program_.display().isAbove(menu, bar);
            EXPECT_TRUE(over) << shotName << ": the menu lies under window " << bar;
            above = above && over;
        }
        return program_.click(run_.window(), kFileX, kFileY) && program_.waitForClosed(menu) && above;
    }

    // Space with the pointer over the view (near its bottom-right corner,
    // clear of the model and the bars) turns it to the texture, and again
    // back to the model as it was; the keyboard is where the last click left
    // it. The pointer comes to rest before each key.
    bool spaceTurnsTheViewAndBack(const std::string& shotName) {
        const auto seen = view(), window = rect(run_.window());
        if (!seen || !window) return false;
        const int x = seen->x - window->x + seen->width * 7 / 8, y = seen->y - window->y + seen->height * 7 / 8;
        if (!program_.moveTo(run_.window(), x, y) || !program_.waitForStill(run_.window())) return false;
        const Picture model = program_.display().capture(run_.window());
        auto changedFromTheModel = [&] {
            return testsupport::pixelsChangedInTheMiddle(model, program_.display().capture(run_.window()));
        };
        const bool turned = program_.key("space") && ProgramHarness::waitUntil([&] { return changedFromTheModel() > 5000; });
        program_.screenshot(run_.window(), shotName);
        return turned && program_.waitForStill(run_.window()) && program_.key("space") &&
               ProgramHarness::waitUntil([&] { return changedFromTheModel() < 100; });
    }

    // The text editor opened with its button on the text bar: it shows under
    // the bar, at its left end, and takes the keyboard. The editor, or 0.
    unsigned long openTextEditor(unsigned long textBar, const std::string& shotName) {
        const std::vector<unsigned long> before = program_.shownWindows();
        if (!run_.clickStripControl(textBar, kEditorButton)) return 0;
        const unsigned long editor = program_.waitForNewWindow(before);
        const bool placed = editor && ProgramHarness::waitUntil([&] {
            const auto bar = rect(textBar), shown = rect(editor);
            return bar && shown && shown->y >= bottom(*bar) && shown->y <= bottom(*bar) + 20 &&
                   shown->x >= bar->x && shown->x <= bar->x + 40;
        });
        program_.screenshot(shotName);
        EXPECT_TRUE(placed) << shotName << ": the text editor is not under its bar";
        const bool typedInto = ProgramHarness::waitUntil(
            [&] { return program_.display().isWithin(program_.display().focusedWindow(), editor); });
        EXPECT_TRUE(typedInto) << shotName << ": the text editor did not take the keyboard";
        return placed && typedInto ? editor : 0;
    }

    // Each letter typed shows in the view's middle (the text's preview on
    // the model) before the next is typed, the pointer where it was.
    bool eachLetterShows(const std::string& letters) {
        const auto seen = view();
        if (!seen) return false;
        const ScreenRect middle{seen->x + seen->width / 4, seen->y + seen->height / 4, seen->width / 2,
                                seen->height / 2};
        for (const char letter : letters) {
            const Picture before = program_.display().captureRect(middle);
            const bool shown = program_.type(std::string(1, letter)) && program_.waitForChange(middle, before);
            EXPECT_TRUE(shown) << "the view did not show \"" << letter << "\" typed into the text editor";
            if (!shown) return false;
        }
        return true;
    }

private:
    ProgramHarness& program_;
    SchemeSession& run_;
};

void toolBarsStayWhereTheyBelong(ProgramHarness& program, bool windowManager) {
    if (windowManager) {
        ASSERT_TRUE(program.startWindowManager()) << "openbox did not come up";
    }
    SchemeSession run(program);
    // Maximised: a window manager makes the window larger than it first
    // showed, and the object bar goes to the edge of the view it gets.
    testsupport::startOnNewKestrelScheme(program, run, ", maximised = 1");
    if (testing::Test::HasFatalFailure()) return;
    BarsSession bars(program, run);
    const unsigned long toolbox = program.waitForWindow("Toolbox"), objectBar = program.waitForWindow("Objects");
    ASSERT_TRUE(toolbox && objectBar) << program.log();
    // The bar's frame, where a window manager gives it one.
    EXPECT_TRUE(ProgramHarness::waitUntil([&] {
        const auto shown = bars.rect(program.display().topLevelOf(objectBar)), view = bars.view();
        return shown && view && right(*shown) == right(*view) && shown->y == view->y;
    })) << "the object bar is not at the view's top-right corner";

    unsigned long bar = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int tool = 0; tool < kToolCount; ++tool) {
            const std::string name = std::to_string(round) + "-" + kToolNames[tool];
            ASSERT_TRUE(bars.chooseTool(tool)) << name;
            if (tool == colourPicker) {
                ASSERT_TRUE(bars.noBarOnTheStrip()) << name << ": a bar stays on the strip";
                bar = 0;
            } else {
                bar = bars.barOnTheStrip(bar);
                program.screenshot(name);
                ASSERT_NE(bar, 0u) << name << ": no bar on the strip";
            }
            if (round > 0) continue;
            // Space first: a click on the menu bar would hand the keyboard
            // back to the main window and hide a bar that took it.
            ASSERT_TRUE(bars.spaceTurnsTheViewAndBack(name + "-texture"))
                << name << ": Space over the view did not turn it";
            std::vector<unsigned long> shown{toolbox, objectBar};
            if (bar) shown.push_back(bar);
            ASSERT_TRUE(bars.menuAboveEvery(shown, name + "-fileMenu")) << name;
        }
    }

    ASSERT_TRUE(bars.chooseTool(text));
    const unsigned long textBar = bars.barOnTheStrip(0);
    ASSERT_NE(textBar, 0u);
    const unsigned long editor = bars.openTextEditor(textBar, "editor-1");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(program.key("ctrl+a"));
    ASSERT_TRUE(bars.eachLetterShows("Moineau"));
    program.screenshot("editor-typed");
    // Closed with its button and opened again: under its bar again.
    ASSERT_TRUE(run.clickStripControl(textBar, kEditorButton) && program.waitForClosed(editor));
    ASSERT_NE(bars.openTextEditor(textBar, "editor-2"), 0u);
    ASSERT_TRUE(bars.eachLetterShows(" 42"));
    program.screenshot("editor-typedAgain");
}

TEST(ToolBars, StayWhereTheyBelongUnderAWindowManager) {
    ProgramHarness program("toolBarsUnderAWindowManager");
    toolBarsStayWhereTheyBelong(program, true);
}

TEST(ToolBars, StayWhereTheyBelongOnABareServer) {
    ProgramHarness program("toolBarsOnABareServer");
    toolBarsStayWhereTheyBelong(program, false);
}

}  // namespace

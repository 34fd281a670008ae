// The text tool in the built program as a modeller first meets it, on a bare
// server and under a window manager: a new text stands on the model, so
// "Project text" paints it at once without its plane being dragged; Ctrl+Z
// takes the paint back with the pointer over the status line, the toolbox,
// the menu bar or the tool's bar on the strip (the keyboard with the main
// window), as Edit > Undo says; and an axis chosen from the keyboard in the
// text bar's list shows in the view at once, the pointer nowhere near the
// view.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/app/scheme/schemePainter.h"
#include "tests/support/schemeSession.h"

namespace {

using schemetest::kPaints;
using schemetest::Paint;
using schemetest::Painter;
using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

constexpr testsupport::DialogUnits kAxisList{36, 7, 70, 14};

void textAnswersTheKeys(ProgramHarness& program, bool windowManager) {
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, "", windowManager);
    if (testing::Test::HasFatalFailure()) return;
    Painter painter(program, run);
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::orange)], "3-orange")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::brush) && painter.pointerAway() && program.waitForStill(run.window()));
    const unsigned long brushBar = run.stripBar();

    // The axis from +X to -X and back with the keys in the bar's list: the
    // text's preview moves to the model's other side and back, drawn with
    // the pointer left over the bar.
    ASSERT_TRUE(painter.chooseTool(Painter::text));
    const unsigned long textBar = run.stripBar(brushBar);
    ASSERT_NE(textBar, 0u) << "no text bar";
    ASSERT_TRUE(painter.pointerAway() && program.waitForStill(run.window()));
    for (const char* key : {"Down", "Up"}) {
        const Picture before = program.screenshot(run.window(), std::string("4-before") + key);
        ASSERT_TRUE(run.stepThroughList(textBar, kAxisList, {key}));
        EXPECT_TRUE(ProgramHarness::waitUntil([&] {
            return testsupport::pixelsChangedInTheMiddle(before, program.display().capture(run.window())) > 50;
        })) << "the axis chosen with " << key << " did not show until the pointer moved";
        program.screenshot(run.window(), std::string("4-after") + key);
    }

    // Where the pointer rests as Ctrl+Z is pressed, in the main window's
    // coordinates or on a window of its own.
    const Picture shown = program.display().capture(run.window());
    const int w = int(shown.width), h = int(shown.height);
    const struct {
        const char* where;
        std::function<bool()> moveThere;
    } places[] = {
        {"the status line", [&] { return program.moveTo(run.window(), w / 2, h - 10); }},
        {"the toolbox", [&] { return painter.pointerAway(); }},
        {"the menu bar", [&] { return program.moveTo(run.window(), w - 20, 8); }},
        // The brush is chosen again before each press, so the bar on the
        // strip is the brush's; the text bar is hidden by then.
        {"the strip's bar",
         [&] {
             const unsigned long bar = run.stripBar(textBar);
             return bar && program.moveTo(bar, 2, 2);
         }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        // Counted with the brush chosen: the text's preview is orange too.
        ASSERT_TRUE(painter.chooseTool(Painter::brush) && painter.pointerAway() && program.waitForStill(run.window()));
        const int before = painter.count(Paint::orange);
        ASSERT_TRUE(painter.chooseTool(Painter::text) && painter.projectText(brushBar)) << "no text bar";
        ASSERT_TRUE(program.waitForStill(run.window()));
        ASSERT_TRUE(painter.chooseTool(Painter::brush) && painter.pointerAway());
        EXPECT_TRUE(painter.grows(Paint::orange, before, 30, std::string("5-projected below ") + place.where))
            << "the new text, projected where it started, painted nothing on the model";
        ASSERT_TRUE(place.moveThere());
        ASSERT_TRUE(program.focus(run.window()) && program.keyDown("ctrl") && program.key("z") &&
                    program.keyUp("ctrl"));
        EXPECT_TRUE(ProgramHarness::waitUntil([&] { return painter.count(Paint::orange) <= before + 10; }))
            << "Ctrl+Z left the text";
        program.screenshot(run.window(), std::string("6-undone over ") + place.where);
    }
    // The new scheme was never saved: not saved now either.
    EXPECT_TRUE(run.quit("alt+n").has_value()) << program.log();
}

TEST(Program, ANewTextLandsOnTheModelAndTheKeysActWhereverThePointerIsUnderAWindowManager) {
    ProgramHarness program("textKeysUnderAWindowManager");
    textAnswersTheKeys(program, true);
}

TEST(Program, ANewTextLandsOnTheModelAndTheKeysActWhereverThePointerIsOnABareServer) {
    ProgramHarness program("textKeysOnABareServer");
    textAnswersTheKeys(program, false);
}

}  // namespace

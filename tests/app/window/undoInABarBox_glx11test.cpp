// Ctrl+Z typed into a box of a bar in the built program, under a window
// manager and on a bare server: in the brush bar's Size box, after a brush
// stroke on the model and a new size typed, the first Ctrl+Z undoes the
// typing (the box, and so the slider beside it, back to the size before)
// and leaves the stroke; the next, with nothing typed left to undo, reaches
// Edit > Undo and takes the stroke back. Before, a GTK box kept no undo of
// its own and the key stayed with it: Ctrl+Z there did nothing at all.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/scheme/schemePainter.h"
#include "tests/app/window/programSetups.h"

namespace {

using schemetest::kPaints;
using schemetest::Paint;
using schemetest::Painter;
using testsupport::DialogUnits;
using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

// The brush bar's Size slider and the box beside it.
constexpr DialogUnits kSizeSlider{4, 10, 92, 16}, kSizeBox{98, 11, 30, 13};

class UndoInABarBox : public ::testing::TestWithParam<programsetups::Setup> {
protected:
    // Ctrl+Z pressed into the window with the keyboard, which keeps it.
    bool ctrlZ() { return program.keyDown("ctrl") && program.key("z") && program.keyUp("ctrl"); }

    ProgramHarness program{std::string("undoInABarBox") + GetParam().name};
    SchemeSession run{program};
};

TEST_P(UndoInABarBox, CtrlZInTheSizeBoxUndoesItsTypingAndThenTheStroke) {
    testsupport::startOnNewKestrelScheme(program, run, "", GetParam().windowManager);
    if (testing::Test::HasFatalFailure()) return;
    Painter painter(program, run);
    Picture scheme;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, scheme); })) << program.log();
    const auto [fromX, toX] = testsupport::modelSpanAcrossTheMiddle(scheme);
    ASSERT_GT(toX - fromX, 20) << "no model across the view's middle";
    ASSERT_TRUE(painter.chooseMainColour(kPaints[size_t(Paint::red)], "3-red")) << program.log();
    ASSERT_TRUE(painter.chooseTool(Painter::brush));
    const unsigned long bar = run.stripBar();
    ASSERT_NE(bar, 0u) << "no brush bar";

    // Counted with the pointer off the view, where no brush disc shows.
    ASSERT_TRUE(painter.pointerAway() && program.waitForStill(run.window()));
    const int unpainted = painter.count(Paint::red);
    ASSERT_TRUE(painter.stroke(fromX, toX, int(scheme.height / 2)));
    ASSERT_TRUE(painter.pointerAway());
    ASSERT_TRUE(painter.grows(Paint::red, unpainted, 300, "4-stroke")) << "the stroke painted nothing";
    ASSERT_TRUE(program.waitForStill(run.window()));
    const int painted = painter.count(Paint::red);

    // A size typed into the box moves the slider.
    const auto slider = run.stripControlRect(bar, kSizeSlider);
    ASSERT_TRUE(slider);
    const Picture sizeBefore = program.display().captureRect(*slider);
    ASSERT_TRUE(program.focus(bar) && run.clickStripControl(bar, kSizeBox));
    ASSERT_TRUE(program.key("ctrl+a") && program.type("60"));
    ASSERT_TRUE(program.waitForChange(*slider, sizeBefore)) << "the size typed did not reach the slider";
    program.screenshot(bar, "5-typed");

    // The first Ctrl+Z undoes the typing: the slider back where it was, the
    // stroke still on the model.
    const auto sizeAsBefore = [&] { return program.display().captureRect(*slider).pixels == sizeBefore.pixels; };
    ASSERT_TRUE(ctrlZ());
    ASSERT_TRUE(program.waitFor("the slider back at the size before the typing", sizeAsBefore))
        << "Ctrl+Z left the typing in the box";
    program.screenshot(bar, "6-typingUndone");
    ASSERT_TRUE(program.waitForStill(run.window()));
    EXPECT_GE(painter.count(Paint::red), painted - 10) << "Ctrl+Z took the stroke back with the typing";

    // The next, with nothing typed left, is Edit > Undo: the stroke goes.
    ASSERT_TRUE(ctrlZ());
    EXPECT_TRUE(program.waitFor("the stroke undone", [&] { return painter.count(Paint::red) <= unpainted + 10; }))
        << "Ctrl+Z with nothing typed left the stroke";
    program.screenshot(run.window(), "7-strokeUndone");
    EXPECT_TRUE(sizeAsBefore()) << "the size changed with the undo";
    EXPECT_TRUE(run.quit("alt+n").has_value()) << program.log();
}

INSTANTIATE_TEST_SUITE_P(Setups, UndoInABarBox, programsetups::kSetups, programsetups::setupName);

}  // namespace

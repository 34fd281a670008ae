// The camera's name in the view's bottom-right corner names the camera that
// draws the view, in the built program as a user drives it: a fixed view
// (View > Camera > Top) shows "Top", and a New scheme after it is seen in
// the free perspective and says "Perspective"; Space shows the flat texture,
// named "Texture", where the wheel and the Up key zoom nothing, so the 3-D
// view Space brings back is the one left. Every step leaves a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::kSessionBackdrop;
using testsupport::near;
using testsupport::pixelsChangedInTheMiddle;
using testsupport::rgbAt;

// The width in pixels of the light text in the view's bottom-right corner
// (the lowest rows of the view, above the status line); 0 when none shows.
int labelWidth(const Picture& shot) {
    if (shot.empty()) return 0;
    int bottom = int(shot.height) - 1;
    while (bottom > 0 && !near(rgbAt(shot, shot.width / 2, uint32_t(bottom)), kSessionBackdrop)) --bottom;
    int left = int(shot.width), right = -1;
    for (int y = std::max(bottom - 30, 0); y <= bottom; ++y)
        for (int x = int(shot.width) - 220; x < int(shot.width); ++x) {
            const testsupport::Rgb c = rgbAt(shot, uint32_t(x), uint32_t(y));
            if (c.r > 170 && c.g > 170 && c.b > 170) left = std::min(left, x), right = std::max(right, x);
        }
    return right < 0 ? 0 : right - left + 1;
}

TEST(Program, TheCameraLabelNamesTheCameraThatDrawsTheView) {
    ProgramHarness program("cameraLabel");
    SchemeSession run(program);
    ASSERT_NO_FATAL_FAILURE(testsupport::startOnNewKestrelScheme(program, run, ", showSecondView = 0"));
    Picture shot;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, shot) && labelWidth(shot) > 0; }))
        << "no model and label; see 2-newScheme.png";
    program.screenshot(run.window(), "2-newScheme");
    const int perspective = labelWidth(shot);

    // View > Camera > Top: the label says so.
    ASSERT_TRUE(run.fileMenu({"Right", "Right", "Down", "Down", "Down", "Right", "Home", "Down", "Down", "Return"},
                             "3-cameraTopMenu"));
    int top = 0;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            top = labelWidth(program.display().capture(run.window()));
            return top > 0 && top < perspective - 20;
        }))
        << "\"Top\" is not narrower than \"Perspective\": " << top << " against " << perspective;
    program.screenshot(run.window(), "4-top");

    // A New scheme is seen in the free perspective, and named so.
    ASSERT_TRUE(run.newKestrelScheme("5", "alt+n")) << "title: " << run.title() << "\n" << program.log();
    Picture again;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] { return run.showsModel(0, again) && std::abs(labelWidth(again) - perspective) <= 2; }))
        << "the label after New is " << labelWidth(again) << " wide, \"Perspective\" " << perspective
        << "; see 6-newAgain.png";
    program.screenshot(run.window(), "6-newAgain");
    EXPECT_LT(pixelsChangedInTheMiddle(shot, again), 40) << "New shows the model as the first New did";

    // Space over the view, below the model so that no brush cursor covers
    // it: the flat texture, named by its own camera.
    ASSERT_TRUE(program.moveTo(run.window(), int(again.width) / 2, int(again.height) - 100));
    ASSERT_TRUE(program.key("space"));
    Picture texture;
    int textureLabel = 0;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            texture = program.display().capture(run.window());
            textureLabel = labelWidth(texture);
            // "Texture" is wider than "Top" and narrower than "Perspective".
            return pixelsChangedInTheMiddle(again, texture) > 1000 && textureLabel > top + 10 &&
                   textureLabel < perspective - 10;
        }))
        << "the texture view's label is " << textureLabel << " wide, \"Top\" " << top << ", \"Perspective\" "
        << perspective;
    program.screenshot(run.window(), "7-textureView");

    // The wheel and a held Up key there change nothing.
    ASSERT_TRUE(program.xdotool({"click", "--repeat", "6", "--delay", "150", "4"}));
    // Held through many of the program's turns, each of which would move a
    // view that took the key.
    ASSERT_TRUE(program.keyDown("Up"));
    ASSERT_TRUE(program.waitForTurns(40)) << program.log();
    ASSERT_TRUE(program.keyUp("Up") && program.waitForStill(run.window()));
    const Picture zoomed = program.screenshot(run.window(), "8-textureViewAfterZoom");
    EXPECT_LT(pixelsChangedInTheMiddle(texture, zoomed), 40)
        << "the texture view moved; see 8-textureViewAfterZoom.png";

    // Back in 3-D the view is the one left.
    ASSERT_TRUE(program.key("space"));
    Picture back;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            back = program.display().capture(run.window());
            return std::abs(labelWidth(back) - perspective) <= 2 && pixelsChangedInTheMiddle(again, back) < 40;
        }))
        << "the 3-D view came back zoomed; see 9-back3D.png";
    program.screenshot(run.window(), "9-back3D");
}

}  // namespace

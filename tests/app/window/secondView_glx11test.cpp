// The second view's inset in the built program: with a model scheme open and
// the bars where Reset toolbars puts them (the toolbox in the view's top-left
// corner), the whole inset shows beside the toolbox. Before the mend it sat
// in that corner, two thirds under the toolbox. A flying site's toolbox
// stands below the inset, which stays in the corner.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::rgbAt;

struct Span {
    int first = -1, last = -1;
    int width() const { return first < 0 ? 0 : last - first + 1; }
};

// The columns, within the rows given, where two pictures differ clearly.
Span changedColumns(const Picture& a, const Picture& b, uint32_t top, uint32_t bottom) {
    Span span;
    for (uint32_t x = 0; x < std::min(a.width, b.width); ++x)
        for (uint32_t y = top; y < std::min({bottom, a.height, b.height}); ++y) {
            if (!testsupport::differsClearly(rgbAt(a, x, y), rgbAt(b, x, y))) continue;
            if (span.first < 0) span.first = int(x);
            span.last = int(x);
            break;
        }
    return span;
}

TEST(Program, TheSecondViewShowsWholeBesideTheToolbox) {
    ProgramHarness program("secondView");
    SchemeSession run(program);
    ASSERT_NO_FATAL_FAILURE(testsupport::startOnNewKestrelScheme(program, run, ", showSecondView = 0"));
    Picture without;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, without); }));
    program.screenshot(run.window(), "4-withoutSecondView");

    // View > Second view, the View menu's first entry.
    ASSERT_TRUE(run.fileMenu({"Right", "Right", "Down", "Return"}, "5-viewMenu"));
    const auto window = program.display().windowRect(run.window());
    const auto toolbox = program.display().windowRect(program.waitForWindow("Toolbox"));
    ASSERT_TRUE(window && toolbox);
    const int viewTop = toolbox->y - window->y;  // the toolbox stands in the view's top-left corner
    const int side = window->width * 2 / 7;      // the 3-D view's inset: a square a 3.5th of the width
    Picture with;
    Span inset;
    ProgramHarness::waitUntil(
        [&] {
            with = program.display().capture(run.window());
            inset = changedColumns(without, with, uint32_t(viewTop + 2), uint32_t(viewTop + side - 2));
            return inset.width() >= side - 4;
        });
    program.screenshot(run.window(), "6-withSecondView");
    const int toolboxRight = toolbox->x + toolbox->width - window->x;
    EXPECT_GE(inset.width(), side - 4) << "only part of the inset shows; see 6-withSecondView.png";
    EXPECT_GE(inset.first, toolboxRight) << "the inset lies under the toolbox";
    EXPECT_LE(inset.first, toolboxRight + 2) << "the inset lies away from the toolbox";
}

// The longest run of white (the inset's frame) down the view's first column.
int whiteRunDownTheLeftEdge(const Picture& shot) {
    int longest = 0, run = 0;
    for (uint32_t y = 0; y < shot.height; ++y) {
        run = testsupport::near(rgbAt(shot, 0, y), testsupport::Rgb{255, 255, 255}) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The site's toolbox, placed below the inset while it was hidden, was taken
// for where it had stood before, over the corner, and the inset moved away.
TEST(Program, AFlyingSitesSecondViewStaysInTheCornerAboveItsToolbox) {
    ProgramHarness program("secondViewSite");
    SchemeSession run(program);
    run.writeSettings(", showSecondView = 1");
    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "2-fileNewMenu")) << program.log();
    const auto window = program.display().windowRect(run.window());
    ASSERT_TRUE(window);
    // The inset is a 3.5th of the view's height; the view is most of the window's.
    const int least = window->height / 5;
    Picture shot;
    const bool framed = ProgramHarness::waitUntil(
        [&] {
            shot = program.display().capture(run.window());
            return !shot.empty() && whiteRunDownTheLeftEdge(shot) >= least;
        });
    program.screenshot(run.window(), "3-newSite");
    EXPECT_TRUE(framed) << "no inset frame down the view's left edge; see 3-newSite.png";
}

}  // namespace

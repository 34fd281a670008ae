// The bar on the strip above the view, in the built program under a window
// manager and on a bare X server, stays inside the main window: each tool's
// bar of a model scheme and of a flying site spans the window from the
// view's left edge to just short of the window's right edge, as the window
// is restored, made narrower than the bars' controls (the bar cuts its last
// controls off) and made wide again. Before the mend a bar never got
// narrower than the row of controls it was first laid out to, and stood
// out past the right edge of a smaller window, over the desktop.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/app/window/paintingToolbox.h"
#include "tests/support/schemeSession.h"

namespace {

using namespace paintingtoolbox;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::ScreenRect;

// Narrower than any strip bar's row of controls (866 pixels), wider than
// the 600 pixels by which the sessions know a strip bar.
constexpr int kNarrowWidth = 660, kNarrowHeight = 560;
// On a bare server, wide again.
constexpr int kWideWidth = 1150, kWideHeight = 800;
// A bar spans the window less the tool-bar host's small margin; where a
// window manager frames the window, the host measures it by the frame, a
// pixel or two off its inside.
constexpr int kMargin = 4, kFrameSlack = 3;
// The flying-site toolbox's rows (the panorama, lighting, collision,
// starting-positions and weather tools), the panorama's last: its bar shows
// as a site opens.
constexpr int kSiteTools[] = {1, 2, 3, 4, 0};

int right(const ScreenRect& r) { return r.x + r.width; }
int bottom(const ScreenRect& r) { return r.y + r.height; }
std::string describe(const std::optional<ScreenRect>& r) {
    if (!r) return "nowhere";
    return std::to_string(r->x) + "," + std::to_string(r->y) + " " + std::to_string(r->width) + "x" +
           std::to_string(r->height);
}

class StripInWindow {
public:
    StripInWindow(ProgramHarness& program, SchemeSession& run) : program_(program), run_(run) {}

    // Waits until `bar` stands on the strip, its bottom on the view's top
    // edge, from the view's left edge to the window's right less the
    // margin, never past the window's frame less it; keeps a screenshot and
    // says where each stood when it did not.
    bool fits(unsigned long bar, const std::string& shotName) {
        std::optional<ScreenRect> shown, view, window, frame;
        const bool placed = bar && program_.waitFor(shotName + ": the strip bar inside the window", [&] {
            shown = program_.display().windowRect(bar);
            view = program_.display().windowRect(program_.viewWindow());
            window = program_.display().windowRect(run_.window());
            frame = program_.display().windowRect(program_.display().topLevelOf(run_.window()));
            return shown && view && window && frame && shown->x == view->x && bottom(*shown) == view->y &&
                   right(*shown) <= right(*frame) - kMargin &&
                   right(*shown) >= right(*window) - kMargin - kFrameSlack;
        });
        program_.screenshot(shotName);
        EXPECT_TRUE(placed) << shotName << ": the bar at " << describe(shown) << ", the view at " << describe(view)
                            << ", the window at " << describe(window) << " in its frame at " << describe(frame)
                            << "; see " << shotName << ".png";
        return placed;
    }

    // Each painting tool with a bar chosen in turn from the toolbox, the
    // brush last (its bar shows as a scheme opens): each bar fits. The
    // brush bar, or 0.
    unsigned long eachPaintingBarFits(unsigned long bar, const std::string& shotPrefix) {
        const unsigned long toolbox = program_.waitForWindow("Toolbox");
        for (const int tool : {shape, flood, projectImage, text, mirror, brush}) {
            const std::string name = shotPrefix + "-" + kToolNames[tool];
            if (!toolbox || !run_.clickControl(toolbox, kToolbox, toolButton(tool))) return 0;
            bar = run_.stripBar(bar);
            if (!fits(bar, name)) return 0;
        }
        return bar;
    }

    // The same for each flying-site tool. The panorama bar, or 0.
    unsigned long eachSiteBarFits(const std::string& shotPrefix) {
        unsigned long bar = 0;
        for (const int row : kSiteTools) {
            bar = run_.chooseSiteTool(row);
            if (!fits(bar, shotPrefix + "-" + std::to_string(row))) return 0;
        }
        return bar;
    }

private:
    ProgramHarness& program_;
    SchemeSession& run_;
};

// A model scheme's bars in a window restored (under the window manager,
// which started it maximised), made narrower than the bars, then a flying
// site's in it, then in the window maximised or made wide again.
void stripBarsFitTheWindow(ProgramHarness& program, bool windowManager) {
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, windowManager ? ", maximised = 1" : "", windowManager);
    if (testing::Test::HasFatalFailure()) return;
    StripInWindow strip(program, run);
    unsigned long bar = run.stripBar();
    ASSERT_TRUE(strip.fits(bar, "3-brushBar"));

    if (windowManager) {
        ASSERT_TRUE(run.toggleMaximised()) << "the window was not restored";
        ASSERT_TRUE(strip.fits(bar, "4-restored"));
    }
    ASSERT_TRUE(run.resizeWindow(kNarrowWidth, kNarrowHeight));
    ASSERT_TRUE(strip.fits(bar, "5-narrow"));
    bar = strip.eachPaintingBarFits(bar, "6-narrow");
    ASSERT_NE(bar, 0u);

    // File > New > Flying site; the scheme is not saved.
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "7-fileNewMenu")) << program.log();
    run.answerSavePrompt("no window comes next", "alt+n", "7");
    bar = run.stripBar(bar);
    ASSERT_TRUE(strip.fits(bar, "8-site"));
    bar = strip.eachSiteBarFits("9-narrow");
    ASSERT_NE(bar, 0u);

    if (windowManager) {
        ASSERT_TRUE(run.toggleMaximised()) << "the window was not maximised";
    } else {
        ASSERT_TRUE(run.resizeWindow(kWideWidth, kWideHeight));
    }
    ASSERT_TRUE(strip.fits(bar, "10-wide"));
    ASSERT_NE(strip.eachSiteBarFits("11-wide"), 0u);
}

TEST(StripBars, FitTheWindowUnderAWindowManager) {
    ProgramHarness program("stripBarsUnderAWindowManager");
    stripBarsFitTheWindow(program, true);
}

TEST(StripBars, FitTheWindowOnABareServer) {
    ProgramHarness program("stripBarsOnABareServer");
    stripBarsFitTheWindow(program, false);
}

}  // namespace

// The bars beside the view in the built program, under a window manager and
// on a bare X server, keep their place there for the window's real size: the
// painting toolbox in the view's top-left corner and the Objects bar in its
// top-right; a flying site's toolbox at its left edge below the second view,
// a collision editor in its top-right corner and the Water editor left of it
// along the top, clear of the ground the builder clicks on. Each goes along
// when the main window moves, changes size, is maximised or restored (before
// the mend only the strip bars followed, and the toolbox and the Objects bar
// stayed behind over the title and menu bars or the desktop); a bar the user
// moved keeps its distance from the view's corner; Workspace > Reset
// toolbars puts each back. An editor shown for the first time stands exactly
// at its place, its frame included. With the text tool's editor open, the
// second view stays at the view's left, never over the model in its middle.
// A small window maximised and restored keeps its bars beside the view (the
// window manager pulling a bar back onto the screen, wholly or partly off
// it for a moment, is no move of the user's); a moved bar stays inside a
// window made shorter; in a small window the site's editors stand one below
// the other, or side by side where that does not fit, clear of the toolbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/window/paintingToolbox.h"
#include "tests/support/schemeSession.h"

namespace {

using testsupport::DialogUnits;
using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::ScreenRect;

int right(const ScreenRect& r) { return r.x + r.width; }
int bottom(const ScreenRect& r) { return r.y + r.height; }
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}
std::string describe(const ScreenRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The flying-site toolbox's collision tool, and the collision bar's toggles.
constexpr int kCollisionTool = 2;
constexpr DialogUnits kPlaneToggle{4, 10, 26, 14}, kWaterToggle{258, 10, 30, 14};
// The second view's inset is a 3.5th of the view's width and height.
constexpr double kSecondViewDivisor = 3.5;
// The texture view's ground in a model scheme's second view.
constexpr testsupport::Rgb kTextureGround{112, 115, 122};
// Past this many pixels of the texture's ground a column shows the inset.
constexpr int kInsetColumnPixels = 40;
// How high the view is made under a moved bar: well short of the Objects bar.
constexpr int kShortViewHeight = 250;
// The test display's screen (VirtualDisplay).
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
// A small window's corner on the screen and its settings: 800 x 600 there.
struct Corner {
    int x, y;
};
std::string smallWindowAt(Corner corner) {
    return ", windowPos_x = " + std::to_string(corner.x) + ", windowPos_y = " + std::to_string(corner.y) +
           ", windowSize_x = 800, windowSize_y = 600, maximised = 0";
}
// Reaching past the screen's right edge.
constexpr Corner kSmallWindow{500, 300};
// Where a small window is maximised and restored: reaching past the screen's
// right edge, where the restore's first move puts the Objects bar wholly off
// the screen for a moment; and nearer its left edge, where it puts the bar
// only partly off, and a window manager pulls it back in as well.
constexpr Corner kSmallWindowCorners[] = {kSmallWindow, {250, 300}};

// Where a bar stands beside the view, by its frame (the window manager's,
// where one frames it).
enum class Place {
    topLeft,          // the view's top-left corner
    topRight,         // the view's top-right corner
    belowSecondView,  // the view's left edge, below the second view's inset
    leftOfEditor,     // along the view's top, its right edge on the collision editor's left
    belowEditor,      // on the view's right edge, its top at or below the collision editor's bottom,
                      // inside the main window
    rightOfView,      // along the view's top, its left edge on the view's right: outside the window
    leftOfView,       // along the view's top, its right edge on the view's left: outside the window
};

struct Expected {
    const char* name;
    unsigned long window;
    Place place;
};

class BesideTheView {
public:
    BesideTheView(ProgramHarness& program, SchemeSession& run) : program_(program), run_(run) {}

    std::optional<ScreenRect> frame(unsigned long window) {
        return program_.display().windowRect(program_.display().topLevelOf(window));
    }
    std::optional<ScreenRect> view() { return program_.display().windowRect(program_.viewWindow()); }
    std::optional<ScreenRect> mainWindow() { return frame(run_.window()); }

    // Waits until every bar stands at its place and none overlaps another,
    // keeps a screenshot and says which bar stood where when one did not.
    bool barsAtTheirPlaces(const std::vector<Expected>& bars, const std::string& shotName) {
        const bool placed =
            program_.waitFor(shotName + ": the bars beside the view", [&] { return misplaced(bars).empty(); });
        // The screenshot once the program has drawn at the new places too:
        // the window system moves a bar before the program draws it again,
        // and a picture taken between shows what the bar and the view held.
        program_.waitForStill(run_.window());
        program_.screenshot(shotName);
        EXPECT_TRUE(placed) << shotName << ": " << misplaced(bars) << "see " << shotName << ".png";
        return placed;
    }

    // The main window moved by `dx`, `dy`, as a window manager or a task bar
    // moves it; once it stands there.
    bool moveWindowBy(int dx, int dy) {
        const auto before = mainWindow();
        if (!before) return false;
        const int x = before->x + dx, y = before->y + dy;
        return program_.xdotool(
                   {"windowmove", std::to_string(run_.window()), std::to_string(x), std::to_string(y)}) &&
               program_.waitFor("the main window moved", [&] {
                   const auto now = mainWindow();
                   return now && now->x == x && now->y == y;
               });
    }
    // The main window made smaller, from its bottom-right corner.
    bool shrinkWindowBy(int dx, int dy) {
        const auto before = program_.display().windowRect(run_.window());
        return before && run_.resizeWindow(before->width - dx, before->height - dy);
    }
    // The main window restored (under the window manager, which started it
    // maximised) or made smaller (on a bare server), then moved: the bars
    // stand at their places after each.
    bool alongRestoredAndMovedWindow(const std::vector<Expected>& bars, bool windowManager) {
        const bool resized = windowManager ? run_.toggleMaximised() : shrinkWindowBy(200, 150);
        EXPECT_TRUE(resized) << "the window was neither restored nor made smaller";
        return resized && barsAtTheirPlaces(bars, windowManager ? "4-restored" : "4-smaller") &&
               moveWindowBy(120, 90) && barsAtTheirPlaces(bars, "5-moved");
    }
    // The main window maximised and restored: under the window manager by a
    // double click on its title bar; on a bare server, where nothing
    // maximises a window, made to cover the screen and put back, as a task
    // bar does. Once it has its new size.
    bool toggleMaximised(bool windowManager, const ScreenRect& restored) {
        if (windowManager) return run_.toggleMaximised();
        const auto now = mainWindow();
        if (!now) return false;
        const bool full = now->width == kScreenWidth && now->height == kScreenHeight;
        const ScreenRect to = full ? restored : ScreenRect{0, 0, kScreenWidth, kScreenHeight};
        return program_.xdotool({"windowmove", std::to_string(run_.window()), std::to_string(to.x),
                                 std::to_string(to.y)}) &&
               run_.resizeWindow(to.width, to.height) && program_.waitFor("the main window moved", [&] {
                   const auto at = mainWindow();
                   return at && at->x == to.x && at->y == to.y;
               });
    }
    // A bar moved by the user to `x`, `y` on the screen (its frame's corner).
    bool moveBar(unsigned long bar, int x, int y) {
        return program_.xdotool({"windowmove", std::to_string(bar), std::to_string(x), std::to_string(y)}) &&
               program_.waitFor("the bar moved", [&] {
                   const auto now = frame(bar);
                   return now && now->x == x && now->y == y;
               });
    }

    // Workspace > Reset toolbars, from the File menu with the arrow keys.
    bool resetToolbars(const std::string& shotName) {
        return run_.fileMenu({"Right", "Right", "Right", "Right", "Down", "Return"}, shotName);
    }

    // The columns of the view where the texture view's ground shows: the
    // second view's inset in a model scheme. Their first and last, or
    // nothing when the inset does not show.
    std::optional<std::pair<int, int>> insetColumns() {
        const auto seen = view();
        if (!seen) return std::nullopt;
        const Picture shot = program_.display().captureRect(*seen);
        std::optional<std::pair<int, int>> columns;
        for (uint32_t x = 0; x < shot.width; ++x) {
            int ground = 0;
            for (uint32_t y = 0; y < shot.height; ++y) ground += near(rgbAt(shot, x, y), kTextureGround);
            if (ground < kInsetColumnPixels) continue;
            if (!columns) columns = std::pair{int(x), int(x)};
            columns->second = int(x);
        }
        return columns;
    }

private:
    // What is wrong with the bars' places now; empty when nothing is.
    std::string misplaced(const std::vector<Expected>& bars) {
        const auto seen = view(), window = mainWindow();
        if (!seen || !window) return "no view; ";
        std::ostringstream wrong;
        std::optional<ScreenRect> editor;
        for (const Expected& bar : bars)
            if (bar.place == Place::topRight) editor = frame(bar.window);
        std::vector<ScreenRect> placed;
        for (const Expected& bar : bars) {
            const auto at = frame(bar.window);
            if (!at) {
                wrong << bar.name << " not shown; ";
                continue;
            }
            const int secondViewBottom = seen->y + int(seen->height / kSecondViewDivisor);
            bool there = false;
            switch (bar.place) {
                case Place::topLeft: there = at->x == seen->x && at->y == seen->y; break;
                case Place::topRight: there = right(*at) == right(*seen) && at->y == seen->y; break;
                case Place::belowSecondView:
                    there = at->x == seen->x && at->y > secondViewBottom && at->y < secondViewBottom + 10;
                    break;
                case Place::leftOfEditor: there = editor && right(*at) == editor->x && at->y == seen->y; break;
                case Place::belowEditor:
                    there = editor && right(*at) == right(*seen) && at->y >= bottom(*editor) &&
                            bottom(*at) <= bottom(*window);
                    break;
                case Place::rightOfView: there = at->x == right(*seen) && at->y == seen->y; break;
                case Place::leftOfView: there = right(*at) == seen->x && at->y == seen->y; break;
            }
            if (!there)
                wrong << bar.name << " at " << describe(*at) << " beside the view at " << describe(*seen)
                      << " in the window at " << describe(*window) << "; ";
            for (const ScreenRect& other : placed)
                if (overlap(*at, other)) wrong << bar.name << " over another bar at " << describe(other) << "; ";
            placed.push_back(*at);
        }
        return wrong.str();
    }

    ProgramHarness& program_;
    SchemeSession& run_;
};

// A model scheme's toolbox at the view's top-left corner and its Objects bar
// at the top-right, once both show; none where either never shows.
std::vector<Expected> schemeBars(ProgramHarness& program) {
    const unsigned long toolbox = program.waitForWindow("Toolbox"), objectBar = program.waitForWindow("Objects");
    if (!toolbox || !objectBar) return {};
    return {{"the toolbox", toolbox, Place::topLeft}, {"the Objects bar", objectBar, Place::topRight}};
}

// The toolbox and the Objects bar of a model scheme along the window's
// moves, sizes and maximising; a toolbox the user moved goes along the same
// way; Reset puts it back; the text editor leaves the second view at the
// view's left.
void schemeBarsKeepTheirPlace(ProgramHarness& program, bool windowManager) {
    if (windowManager) {
        ASSERT_TRUE(program.startWindowManager()) << "openbox did not come up";
    }
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, windowManager ? ", maximised = 1" : "");
    if (testing::Test::HasFatalFailure()) return;
    BesideTheView bars(program, run);
    const std::vector<Expected> expected = schemeBars(program);
    ASSERT_EQ(expected.size(), 2u) << program.log();
    const unsigned long toolbox = expected[0].window;
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "3-started"));

    ASSERT_TRUE(bars.alongRestoredAndMovedWindow(expected, windowManager));
    ASSERT_TRUE(bars.moveWindowBy(-100, -70));
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "6-movedBack"));

    // The toolbox moved by the user into the view goes along with it,
    // keeping its distance from the view's top-left corner. (Only a window
    // manager lets a user move a bar: on a bare server nobody but the
    // program does.)
    if (windowManager) {
        auto view = bars.view();
        ASSERT_TRUE(view);
        ASSERT_TRUE(bars.moveBar(toolbox, view->x + 60, view->y + 50));
        ASSERT_TRUE(bars.moveWindowBy(40, 30));
        view = bars.view();
        ASSERT_TRUE(view);
        EXPECT_TRUE(program.waitFor("the moved toolbox along with the view", [&] {
            const auto at = bars.frame(toolbox);
            return at && at->x == view->x + 60 && at->y == view->y + 50;
        }));
        program.screenshot("7-toolboxMovedAlong");
        ASSERT_TRUE(run.toggleMaximised()) << "the window was not maximised";
    } else {
        ASSERT_TRUE(bars.shrinkWindowBy(-150, -100));
    }
    ASSERT_TRUE(bars.resetToolbars("8-resetMenu"));
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "8-reset"));

    // The text tool's editor opened under its bar, over the view's top-left:
    // the second view stays at the view's left, not in its middle where the
    // model is.
    // The text bar replaces the bar the strip shows now: a click meant for
    // it lands on it only once that one is gone.
    const unsigned long barBefore = run.stripBar();
    ASSERT_TRUE(run.clickControl(toolbox, paintingtoolbox::kToolbox,
                                 paintingtoolbox::toolButton(paintingtoolbox::text)));
    const unsigned long textBar = run.stripBar(barBefore);
    ASSERT_NE(textBar, 0u);
    const std::vector<unsigned long> before = program.shownWindows();
    ASSERT_TRUE(run.clickStripControl(textBar, paintingtoolbox::kEditorButton));
    ASSERT_NE(program.waitForNewWindow(before), 0u) << "no text editor";
    ASSERT_TRUE(program.waitForStill(run.window()));
    const auto view = bars.view();
    ASSERT_TRUE(view);
    std::optional<std::pair<int, int>> inset;
    const bool atTheLeft = program.waitFor("the second view at the view's left", [&] {
        inset = bars.insetColumns();
        return inset && inset->first <= view->width / 4;
    });
    program.screenshot("9-textEditor");
    ASSERT_TRUE(inset) << "no second view; see 9-textEditor.png";
    EXPECT_TRUE(atTheLeft) << "the second view's left edge at " << inset->first << " of a view " << view->width
                           << " wide; see 9-textEditor.png";
}

// A flying site's toolbox and its collision and Water editors the same way.
// A new flying site in the window `settings` give, its collision tool
// chosen, the window given `size` (when not empty: the strip bar is found
// at the window's first size), the Water editor shown, then a plane put down
// on the ground in the view with its collision editor: both shown for the
// first time. `shown` gets the site's toolbox, the collision editor and the
// Water editor, the last expected at `waterPlace`; fatal failures where any
// did not show.
void showSiteEditors(ProgramHarness& program, SchemeSession& run, const std::string& settings,
                     std::optional<std::pair<int, int>> size, bool windowManager, Place waterPlace,
                     std::vector<Expected>& shown) {
    if (windowManager) {
        ASSERT_TRUE(program.startWindowManager()) << "openbox did not come up";
    }
    run.writeSettings(settings);
    ASSERT_TRUE(run.start("1-started")) << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "2-fileNewMenu")) << program.log();
    const unsigned long toolbox = program.waitForWindow("Toolbox");
    ASSERT_NE(toolbox, 0u) << program.log();
    const unsigned long collisionBar = run.chooseSiteTool(kCollisionTool);
    ASSERT_NE(collisionBar, 0u) << program.log();
    if (size) {
        ASSERT_TRUE(run.resizeWindow(size->first, size->second));
    }
    // The Water editor, then a plane put down on the ground in the view with
    // its collision editor: both shown for the first time.
    ASSERT_TRUE(run.clickStripControl(collisionBar, kWaterToggle));
    const unsigned long water = program.waitForWindow("Water editor");
    ASSERT_NE(water, 0u) << program.log();
    BesideTheView bars(program, run);
    const auto view = bars.view(), window = program.display().windowRect(run.window());
    ASSERT_TRUE(view && window);
    ASSERT_TRUE(run.pressStripToggle(collisionBar, kPlaneToggle));
    ASSERT_TRUE(run.viewChanges([&] {
        return run.clickView(view->x - window->x + view->width * 2 / 5, view->y - window->y + view->height * 4 / 5);
    }));
    const unsigned long editor = program.waitForWindow("Collision editor (Primitive)");
    ASSERT_NE(editor, 0u) << program.log();
    shown = {{"the site's toolbox", toolbox, Place::belowSecondView},
             {"the collision editor", editor, Place::topRight},
             {"the Water editor", water, waterPlace}};
}

// A flying site's toolbox and its collision and Water editors along the
// window's moves, sizes and maximising; Reset puts a moved one back.
void siteEditorsKeepTheirPlace(ProgramHarness& program, bool windowManager) {
    SchemeSession run(program);
    std::vector<Expected> expected;
    showSiteEditors(program, run, windowManager ? ", maximised = 1" : "", std::nullopt, windowManager,
                    Place::leftOfEditor, expected);
    if (testing::Test::HasFatalFailure()) return;
    const unsigned long water = expected[2].window;
    BesideTheView bars(program, run);
    const auto view = bars.view();
    ASSERT_TRUE(view);
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "3-editorsShown"));

    ASSERT_TRUE(bars.alongRestoredAndMovedWindow(expected, windowManager));
    // The Water editor moved by the user, then Reset puts it back beside
    // the collision editor.
    ASSERT_TRUE(bars.moveBar(water, view->x + 300, view->y + 200));
    if (windowManager) {
        ASSERT_TRUE(run.toggleMaximised()) << "the window was not maximised";
    } else {
        ASSERT_TRUE(bars.moveWindowBy(-100, -70));
    }
    ASSERT_TRUE(bars.resetToolbars("6-resetMenu"));
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "6-reset"));
}

TEST(BarsBesideTheView, SchemeBarsKeepTheirPlaceUnderAWindowManager) {
    ProgramHarness program("schemeBarsUnderAWindowManager");
    schemeBarsKeepTheirPlace(program, true);
}

TEST(BarsBesideTheView, SchemeBarsKeepTheirPlaceOnABareServer) {
    ProgramHarness program("schemeBarsOnABareServer");
    schemeBarsKeepTheirPlace(program, false);
}

// A window of 800 x 600 at `corner`, its bars put back by Reset toolbars,
// then maximised and restored twice: the toolbox and the Objects bar stand
// at the view's top corners again each time, never over the model in the
// middle of the view.
void schemeBarsThroughAMaximiseOfASmallWindow(ProgramHarness& program, Corner corner, bool windowManager) {
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, smallWindowAt(corner), windowManager);
    if (testing::Test::HasFatalFailure()) return;
    BesideTheView bars(program, run);
    const std::vector<Expected> expected = schemeBars(program);
    ASSERT_EQ(expected.size(), 2u) << program.log();
    ASSERT_TRUE(bars.resetToolbars("3-resetMenu"));
    ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "3-reset"));
    const auto restored = bars.mainWindow();
    ASSERT_TRUE(restored);
    for (const char* shot : {"4-maximised", "5-restored", "6-maximised", "7-restored"}) {
        ASSERT_TRUE(bars.toggleMaximised(windowManager, *restored)) << shot;
        ASSERT_TRUE(bars.barsAtTheirPlaces(expected, shot));
    }
}

// The same at every corner of the table, each in a program of its own whose
// artefacts go under `name` and the corner.
void schemeBarsThroughAMaximiseOfSmallWindows(const std::string& name, bool windowManager) {
    for (const Corner corner : kSmallWindowCorners) {
        const std::string at = std::to_string(corner.x) + "_" + std::to_string(corner.y);
        SCOPED_TRACE("a window at " + at);
        ProgramHarness program(name + "At" + at);
        schemeBarsThroughAMaximiseOfASmallWindow(program, corner, windowManager);
    }
}

TEST(BarsBesideTheView, SchemeBarsKeepTheirPlaceThroughAMaximiseOfASmallWindowUnderAWindowManager) {
    schemeBarsThroughAMaximiseOfSmallWindows("schemeBarsSmallWindowMaximisedUnderAWindowManager", true);
}

TEST(BarsBesideTheView, SchemeBarsKeepTheirPlaceThroughAMaximiseOfASmallWindowOnABareServer) {
    schemeBarsThroughAMaximiseOfSmallWindows("schemeBarsSmallWindowMaximisedOnABareServer", false);
}

// The Objects bar moved by the user low into the view, its bottom near the
// view's, then the window made so short that the bar is taller than the
// view: the bar stays below the strip with its corner inside the window,
// never over the title and menu bars above it (before the mend it went up
// with the view's bottom edge, above the window).
TEST(BarsBesideTheView, AMovedBarStaysInsideAWindowMadeShorter) {
    ProgramHarness program("movedBarInAShorterWindow");
    SchemeSession run(program);
    testsupport::startOnNewKestrelScheme(program, run, smallWindowAt(kSmallWindow), true);
    if (testing::Test::HasFatalFailure()) return;
    BesideTheView bars(program, run);
    const std::vector<Expected> expected = schemeBars(program);
    ASSERT_EQ(expected.size(), 2u) << program.log();
    const unsigned long objectBar = expected[1].window;
    const auto view = bars.view(), before = bars.frame(objectBar);
    ASSERT_TRUE(view && before);
    const int x = view->x + view->width / 3, y = std::max(view->y + 40, bottom(*view) - before->height - 20);
    ASSERT_TRUE(bars.moveBar(objectBar, x, y));
    program.screenshot("3-barMoved");
    ASSERT_TRUE(bars.shrinkWindowBy(0, view->height - kShortViewHeight));
    const auto window = bars.mainWindow(), shorter = bars.view();
    ASSERT_TRUE(window && shorter);
    ASSERT_LT(shorter->height, before->height) << "the view is not shorter than the bar";
    std::optional<ScreenRect> at;
    const bool inside = program.waitFor("the moved bar below the strip, inside the window", [&] {
        at = bars.frame(objectBar);
        return at && at->y >= shorter->y && at->y < bottom(*window) && at->x >= window->x &&
               right(*at) <= right(*window);
    });
    program.screenshot("4-shorter");
    ASSERT_TRUE(at) << "the Objects bar is not shown";
    EXPECT_TRUE(inside) << "the Objects bar at " << describe(*at) << ", the view at " << describe(*shorter)
                        << " in the window at " << describe(*window) << "; see 4-shorter.png";
}

// In a narrow window the Water editor does not fit beside the collision
// editor and clear of the site's toolbox. At 450 x 700 it stands below the
// collision editor, inside the window; at 450 x 500, too short for the two
// one below the other, it stands beside the collision editor right of the
// view (before the mend it stood below the tallest object editor, a hidden
// one, and so below the window, beside nothing), or left of the view where
// the window stands at the screen's right edge and right of the view is off
// the screen (before the mend it stood there, where nothing showed it, or
// where a window manager pulled it back over the collision editor). None
// of the three covers another, as the editors first show, after Reset
// toolbars and through a maximise and a restore.
void siteEditorsInASmallWindow(const std::string& name, bool windowManager) {
    const struct {
        int width, height;
        bool atTheScreensRightEdge;
        Place water;
    } windows[] = {{450, 700, false, Place::belowEditor},
                   {450, 500, false, Place::rightOfView},
                   {450, 500, true, Place::leftOfView}};
    for (const auto& size : windows) {
        const std::string wide = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                 (size.atTheScreensRightEdge ? "AtTheRightEdge" : "");
        SCOPED_TRACE("a window of " + wide);
        ProgramHarness program(name + wide);
        SchemeSession run(program);
        const std::string settings =
            size.atTheScreensRightEdge
                ? ", windowPos_x = " + std::to_string(kScreenWidth - size.width) + ", windowPos_y = 0, maximised = 0"
                : ", maximised = 0";
        std::vector<Expected> expected;
        showSiteEditors(program, run, settings, std::pair{size.width, size.height}, windowManager, size.water,
                        expected);
        if (testing::Test::HasFatalFailure()) return;
        BesideTheView bars(program, run);
        ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "3-editorsShown"));
        ASSERT_TRUE(bars.resetToolbars("4-resetMenu"));
        ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "4-reset"));
        // Maximised, the Water editor stands beside the collision editor
        // along the view's top; restored, where it stood before.
        const auto restored = bars.mainWindow();
        ASSERT_TRUE(restored);
        std::vector<Expected> maximised = expected;
        maximised.back().place = Place::leftOfEditor;
        ASSERT_TRUE(bars.toggleMaximised(windowManager, *restored));
        ASSERT_TRUE(bars.barsAtTheirPlaces(maximised, "5-maximised"));
        ASSERT_TRUE(bars.toggleMaximised(windowManager, *restored));
        ASSERT_TRUE(bars.barsAtTheirPlaces(expected, "6-restored"));
    }
}

TEST(BarsBesideTheView, SiteEditorsKeepTheirPlaceUnderAWindowManager) {
    ProgramHarness program("siteEditorsUnderAWindowManager");
    siteEditorsKeepTheirPlace(program, true);
}

TEST(BarsBesideTheView, SiteEditorsKeepTheirPlaceOnABareServer) {
    ProgramHarness program("siteEditorsOnABareServer");
    siteEditorsKeepTheirPlace(program, false);
}

TEST(BarsBesideTheView, SiteEditorsStandApartInASmallWindowUnderAWindowManager) {
    siteEditorsInASmallWindow("siteEditorsSmallWindowUnderAWindowManager", true);
}

TEST(BarsBesideTheView, SiteEditorsStandApartInASmallWindowOnABareServer) {
    siteEditorsInASmallWindow("siteEditorsSmallWindowOnABareServer", false);
}

}  // namespace

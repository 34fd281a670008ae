// A flying site reopened in the built program is drawn as it was built,
// under a window manager and on a bare server: in the collision tool with
// the Water editor shown, one object of each kind the collision bar makes
// is put down in the view (a plane, a sphere, a cube, a cylinder, an area
// and a material area of four points each, a skyline of three posts, a
// height map and a marker), the last one let go of, and the view kept; the
// site is saved, opened again, the collision tool and the Water editor
// chosen again, and the view's frame (outside the toolbox and the Water
// editor over it) is the same to the pixel, the two stand where they stood,
// and so is the collision bar's list, which names no object either time. An object looks
// chosen only while it is chosen: before, an area and a height map made
// while chosen kept their solid fill after another was chosen, and so were
// translucent only once reopened, and a reopened skyline showed a gizmo and
// its label where the new one had none; and the list kept naming the
// object let go of, as if it were chosen still.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/window/programSetups.h"
#include "tests/support/schemeSession.h"

namespace {

using Units = testsupport::DialogUnits;
using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::ScreenRect;

// The flying-site toolbox's collision tool.
constexpr int kCollisionTool = 2;
// The collision bar's type toggles, in the bar's order, and its Water toggle.
constexpr Units typeToggle(int index) { return {4 + index * 28, 10, 26, 14}; }
enum Kind { plane, sphere, cube, cylinder, area, materialArea, skyline, heightMap, marker };
constexpr Units kWaterToggle{258, 10, 30, 14};
// The collision bar's list of the site's objects, showing the one chosen.
constexpr Units kObjectList{292, 10, 80, 14};

// A point of the view as a share of its width and height, so the objects
// land on the same ground in a window of any size.
struct Share {
    double x, y;
};

// Each kind put down with a click on the ground, then the clicks it takes
// as its points or posts (a post: its foot, then its top). Apart, so that no
// click lands on another object's gizmo. Those whose points, posts or
// surface the next clicks edit come first, so each is made while chosen and
// then left for the next; a plane, which takes no edits, comes last.
struct Built {
    const char* name;
    Kind kind;
    std::vector<Share> clicks;
};
const std::vector<Built> kObjects = {
    {"area", area, {{0.22, 0.66}, {0.32, 0.66}, {0.32, 0.74}, {0.22, 0.74}}},
    {"material area", materialArea, {{0.40, 0.66}, {0.50, 0.66}, {0.50, 0.74}, {0.40, 0.74}}},
    {"skyline", skyline, {{0.58, 0.62}, {0.58, 0.54}, {0.68, 0.62}, {0.68, 0.54}, {0.78, 0.62}, {0.78, 0.54}}},
    {"height map", heightMap, {{0.88, 0.70}}},
    {"sphere", sphere, {{0.20, 0.86}}},
    {"cube", cube, {{0.35, 0.86}}},
    {"cylinder", cylinder, {{0.50, 0.86}}},
    {"marker", marker, {{0.65, 0.86}}},
    {"plane", plane, {{0.80, 0.86}}},
};
// Where a right click lets go of the object chosen last: bare ground.
constexpr Share kBareGround{0.10, 0.95};

// What the view shows, and where the program's windows that stand over it
// (the toolbox, the Water editor, frames included) cover it, in the view's
// own coordinates: the view's frame is what lies outside them.
struct ViewShot {
    Picture picture;
    std::vector<ScreenRect> covered;
};

bool inside(const ScreenRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The pixels of the view's frame where two shots differ at all; every pixel
// when their sizes differ. The software renderer draws the same frame the
// same way.
int differingPixels(const ViewShot& a, const ViewShot& b) {
    const Picture &p = a.picture, &q = b.picture;
    if (p.width != q.width || p.height != q.height) return int(p.width * p.height);
    std::vector<ScreenRect> covered = a.covered;
    covered.insert(covered.end(), b.covered.begin(), b.covered.end());
    int count = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const bool shown = std::none_of(covered.begin(), covered.end(),
                                            [&](const ScreenRect& r) { return inside(r, int(x), int(y)); });
            count += shown && p.at(x, y) != q.at(x, y);
        }
    return count;
}

// Where the windows over the view stand, as "x,y wxh" one after another.
std::string placesOf(const ViewShot& shot) {
    std::string places;
    for (const ScreenRect& r : shot.covered)
        places += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                  std::to_string(r.height) + "; ";
    return places;
}

class ReopenedSite : public ::testing::TestWithParam<programsetups::Setup> {
protected:
    // The view's point at `share` in the main window's coordinates.
    std::pair<int, int> at(Share share) {
        const auto view = program.display().windowRect(program.viewWindow());
        const auto window = program.display().windowRect(run.window());
        if (!view || !window) return {-1, -1};
        return {view->x - window->x + int(view->width * share.x), view->y - window->y + int(view->height * share.y)};
    }
    bool clickAt(Share share, int button = 1) {
        const auto [x, y] = at(share);
        return x >= 0 && program.focus(run.window()) && program.click(run.window(), x, y, button);
    }

    // The collision tool chosen and its Water editor shown: the collision
    // bar, 0 when either did not show.
    unsigned long collisionToolWithWater() {
        const unsigned long bar = run.chooseSiteTool(kCollisionTool);
        if (!bar || !run.pressStripToggle(bar, kWaterToggle)) return 0;
        return program.waitForWindow("Water editor") ? bar : 0;
    }

    // What the view shows once the program holds still with the pointer on
    // the status line, off the view and every bar; empty when it did not.
    ViewShot viewAtRest(const std::string& shot) {
        const auto window = program.display().windowRect(run.window());
        const auto view = program.display().windowRect(program.viewWindow());
        if (!window || !view || !program.moveTo(run.window(), window->width / 2, window->height - 6) ||
            !program.waitForStill(run.window()))
            return {};
        program.screenshot(shot);
        ViewShot seen{program.display().captureRect(*view), {}};
        for (const char* title : {"Toolbox", "Water editor"}) {
            const unsigned long over = program.waitForWindow(title, 0);
            const auto frame = over ? program.display().windowRect(program.display().topLevelOf(over)) : std::nullopt;
            if (frame) seen.covered.push_back({frame->x - view->x, frame->y - view->y, frame->width, frame->height});
        }
        return seen;
    }

    ProgramHarness program{std::string("reopenedSite") + GetParam().name};
    SchemeSession run{program};
};

TEST_P(ReopenedSite, LooksAsItWasBuiltInTheCollisionToolWithTheWaterEditor) {
    if (GetParam().windowManager) {
        ASSERT_TRUE(program.startWindowManager()) << "openbox did not come up";
    }
    run.writeSettings(", maximised = 0");
    ASSERT_TRUE(run.start("1-started")) << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "2-fileNewMenu")) << program.log();
    const unsigned long bar = collisionToolWithWater();
    ASSERT_NE(bar, 0u) << program.log();

    // Each object through its toggle, each click drawn before the next.
    for (const Built& object : kObjects) {
        SCOPED_TRACE(object.name);
        ASSERT_TRUE(run.pressStripToggle(bar, typeToggle(object.kind)));
        for (const Share& click : object.clicks) ASSERT_TRUE(run.viewChanges([&] { return clickAt(click); }));
        program.screenshot(run.window(), std::string("3-") + object.name);
    }
    // The plane let go of with a right click on bare ground, once its
    // editor shows it chosen. A right click right after a choice is taken
    // for part of it and lets go of nothing: the builder clicks again.
    ASSERT_NE(program.waitForWindow("Collision editor (Primitive)"), 0u) << program.log();
    ASSERT_TRUE(program.waitFor("the plane let go of", [&] {
        return clickAt(kBareGround, 3) && program.waitForTurns(2) && !program.waitForWindow("Collision editor", 0);
    }));
    const ViewShot built = viewAtRest("4-built");
    ASSERT_FALSE(built.picture.empty()) << program.log();
    const auto list = run.stripControlRect(bar, kObjectList);
    ASSERT_TRUE(list);
    const ViewShot listBuilt{program.display().captureRect(*list), {}};

    const std::string saved = program.documents() + "/asBuilt.tvq";
    ASSERT_TRUE(run.saveAs(saved, "5")) << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Right", "Down", "Return"}, "6-fileOpenMenu")) << program.log();
    ASSERT_TRUE(run.typeFileName("Open Flying site", saved, "7-open")) << program.log();
    ASSERT_TRUE(run.waitGone("Opening project")) << program.log();
    const unsigned long reopenedBar = collisionToolWithWater();
    ASSERT_NE(reopenedBar, 0u) << program.log();
    const ViewShot reopened = viewAtRest("8-reopened");
    ASSERT_FALSE(reopened.picture.empty()) << program.log();
    EXPECT_EQ(differingPixels(built, reopened), 0) << "see 4-built.png and 8-reopened.png";
    // The toolbox and the Water editor stand where they stood, too.
    EXPECT_EQ(placesOf(reopened), placesOf(built)) << "see 4-built.png and 8-reopened.png";
    // The bar's list names no object, as none is chosen either time.
    const auto listAgain = run.stripControlRect(reopenedBar, kObjectList);
    ASSERT_TRUE(listAgain);
    EXPECT_EQ(differingPixels(ViewShot{program.display().captureRect(*listAgain), {}}, listBuilt), 0)
        << "the list of objects differs from before the save: see 4-built.png and 8-reopened.png";
}

INSTANTIATE_TEST_SUITE_P(Setups, ReopenedSite, programsetups::kSetups, programsetups::setupName);

}  // namespace

// Where the tool bars and the main window go, and the mouse gate fed from
// tracked pointer events: geometry and state without a display.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "app/shell/tbBars.h"
#include "app/shell/tbPointerTracker.h"
#include "app/shell/tbToolbarLayout.h"
#include "app/shell/tbWindowPlacement.h"

namespace {

TEST(ToolbarLayout, ResetPutsTheToolboxesAndSideBarsBesideTheViewKeepingTheirSize) {
    const tbRect view{100, 150, 800, 600};
    const tbRect bar{7, 9, 60, 300};
    const tbResetNeighbours editors{120, 300, {}, {}};  // the object editors' size
    EXPECT_EQ(tbResetPlace(tbBar::toolbox, view, bar, editors), (tbRect{100, 150, 60, 300}));
    // The site's toolbox below the second view's inset (600 / 3.5 = 171 high).
    EXPECT_EQ(tbResetPlace(tbBar::flyingSiteToolbox, view, bar, editors), (tbRect{100, 150 + 171 + 4, 60, 300}));
    EXPECT_EQ(tbResetPlace(tbBar::objectBar, view, bar, editors), (tbRect{840, 150, 60, 300}));
    EXPECT_EQ(tbResetPlace(tbBar::shapeManager, view, {0, 0, 200, 100}, editors), (tbRect{700, 150, 200, 100}));
    // The site's editors beside the view rather than where the stored
    // window would end: an object editor at its top-right corner, the water
    // editor shown with one left of it along the top, over the sky, so
    // neither covers the ground the builder clicks on.
    for (tbBar editor : kObjectEditors)
        EXPECT_EQ(tbResetPlace(editor, view, {0, 0, 120, 300}, editors), (tbRect{780, 150, 120, 300})) << int(editor);
    EXPECT_EQ(tbResetPlace(tbBar::waterEditor, view, {0, 0, 120, 220}, editors), (tbRect{660, 150, 120, 220}));
    // With no object editor it takes the corner; in a view too narrow for
    // both side by side, it stands below the object editors.
    EXPECT_EQ(tbResetPlace(tbBar::waterEditor, view, {0, 0, 120, 220}, {}), (tbRect{780, 150, 120, 220}));
    EXPECT_EQ(tbResetPlace(tbBar::waterEditor, {100, 150, 200, 600}, {0, 0, 120, 220}, editors),
              (tbRect{180, 450, 120, 220}));
    // Every bar the strip does not place has a place beside the view.
    for (int i = 0; i < kBarCount; ++i) {
        const auto each = static_cast<tbBar>(i);
        EXPECT_EQ(tbResetPlace(each, view, bar, editors).has_value(), tbStandsBesideView(each)) << i;
    }
    for (tbBar other : {tbBar::brushBar, tbBar::textEditor, tbBar::brushShapePicker, tbBar::weatherBar})
        EXPECT_FALSE(tbStandsBesideView(other)) << int(other);
}

// The main window moved, maximised, restored or resized: before the mend
// only the strip bars followed, and a toolbox or an object bar the user had
// moved stayed over the title and menu bars or the desktop where the view
// had been. (A bar still where Reset put it goes where Reset puts it by the
// new view: the host decides, by what it did with the bar.)
TEST(ToolbarLayout, ABarTheUserMovedGoesAlongWithTheView) {
    const tbRect normal{100, 150, 800, 600};
    const struct {
        const char* what;
        tbRect bar, to, expected;
    } moved[] = {
        {"toolbox a little into the view, maximised", {120, 170, 96, 380}, {0, 60, 1920, 1000}, {20, 80, 96, 380}},
        {"object bar off the view's left edge", {10, 150, 80, 300}, {300, 40, 500, 400}, {210, 40, 80, 300}},
        {"a bar beside the window, right of it", {950, 160, 220, 400}, {0, 60, 1920, 1000}, {1970, 70, 220, 400}},
        {"an editor low on the right, made smaller", {700, 600, 200, 100}, {100, 150, 500, 400},
         {400, 400, 200, 100}},
        {"a bar below the window", {300, 800, 200, 100}, {300, 40, 800, 600}, {500, 690, 200, 100}},
        {"moved off the screen's left", {120, 170, 96, 380}, {-200, 150, 800, 600}, {-180, 170, 96, 380}},
        // Taller than the view, at its top: it stands on the top edge, and
        // a shorter window leaves it there, not over the title and menu bars.
        {"a bar taller than the view, the window made shorter", {100, 150, 96, 700}, {100, 150, 800, 400},
         {100, 150, 96, 700}},
        {"a bar low on the right, the window made much shorter", {700, 500, 200, 240}, {100, 150, 800, 200},
         {700, 150, 200, 240}},
        {"a bar wider than the view at its left, the window made narrower", {100, 200, 900, 100},
         {100, 150, 500, 600}, {100, 200, 900, 100}},
    };
    for (const auto& m : moved) EXPECT_EQ(tbFollowView(normal, m.to, m.bar), m.expected) << m.what;
    // Unmoved, the view leaves every bar where it is.
    EXPECT_EQ(tbFollowView(normal, normal, {450, 300, 96, 380}), (tbRect{450, 300, 96, 380}));
}

// A maximised window restored reaches the program as its new corner with
// the old size first: the Objects bar then goes wholly or partly off the
// screen, and the window manager pulls it back (a partly shown one only a few
// pixels in). That pull is not the user's move (the bar would have stayed
// where the user "put" it, over the middle of the view); a drag of a bar
// that showed in part past where it would show whole, or along the edge, is.
TEST(ToolbarLayout, ABarPutOffTheDisplaysAndPulledStraightBackIsBroughtBackByTheManager) {
    const std::vector<tbRect> displays{{0, 0, 1280, 1024}, {1280, 0, 1024, 768}};
    const struct {
        const char* what;
        tbRect asked, moved;
        bool brought;
    } moves[] = {
        {"off the second display's right, pulled back to show a tenth", {2400, 100, 270, 510},
         {2277, 100, 270, 510}, true},
        {"on the second display, dragged onto the first", {1511, 385, 270, 510}, {1000, 385, 270, 510}, false},
        {"off the top, pulled down", {100, -600, 270, 510}, {100, 0, 270, 510}, true},
        {"off the bottom of the second display only, pulled up", {1400, 800, 270, 200}, {1400, 700, 270, 200},
         true},
        {"in part on the screen, dragged into it", {1200, 385, 270, 510}, {700, 385, 270, 510}, false},
        {"on the screen, dragged off it in part", {700, 385, 270, 510}, {1200, 385, 270, 510}, false},
        {"off the screen, still off it", {1511, 385, 270, 510}, {-900, 385, 270, 510}, false},
        // Before the mend a bar put only partly off counted as moved by the user.
        {"in part off the second display's right, pulled in a few pixels", {2200, 100, 270, 510},
         {2192, 100, 270, 510}, true},
        {"in part off the second display's right, pulled in until it shows whole", {2200, 100, 270, 510},
         {2034, 100, 270, 510}, true},
        {"in part off the screen's bottom, pulled up", {300, 800, 270, 510}, {300, 700, 270, 510}, true},
        {"in part off both edges of the second display, pulled in at the corner", {2200, 400, 270, 510},
         {2100, 258, 270, 510}, true},
        {"in part off two edges, dragged past where it would show whole", {2200, 400, 270, 510},
         {2150, 150, 270, 510}, false},
        {"in part off, dragged along the edge", {2200, 100, 270, 510}, {2190, 150, 270, 510}, false},
        {"in part off, dragged further off", {2200, 100, 270, 510}, {2250, 100, 270, 510}, false},
    };
    for (const auto& m : moves) EXPECT_EQ(tbBroughtOntoDisplays(m.asked, m.moved, displays), m.brought) << m.what;
}

// The model is framed in the middle of the view that the bars at its left
// and right edges leave free; bars above it, below it or over its middle do
// not narrow it, and however wide the bars a quarter stays.
TEST(ToolbarLayout, TheFreeShareIsTheMiddleTheSideBarsLeave) {
    const tbRect view{100, 60, 1000, 700};
    const tbRect toolbox{100, 60, 200, 400}, objectBar{840, 60, 260, 500};
    const struct {
        const char* what;
        std::vector<tbRect> bars;
        float share;
    } cases[] = {
        {"no bars", {}, 1.0f},
        {"the toolbox", {toolbox}, 0.6f},
        {"toolbox and object bar: the wider decides", {toolbox, objectBar}, 0.48f},
        {"a bar just outside the left edge, overlapping it", {{90, 300, 150, 100}}, 0.72f},
        {"a strip bar above the view", {{100, 20, 1000, 40}}, 1.0f},
        {"a bar below the view", {{100, 760, 300, 100}}, 1.0f},
        {"a bar moved over the middle", {{500, 200, 200, 200}}, 1.0f},
        {"a bar beside the window, off the view", {{1110, 60, 200, 400}}, 1.0f},
        {"a bar across the whole view", {{100, 300, 1000, 100}}, 0.25f},
    };
    for (const auto& c : cases) EXPECT_NEAR(tbCentredFreeShare(view, c.bars), c.share, 1e-5f) << c.what;
}

bool overlap(const tbRect& a, const tbRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Before the mend the inset always sat in the view's top-left corner, two
// thirds under the toolbox that Reset toolbars puts there.
TEST(ToolbarLayout, AfterAResetNoShownBarCoversTheSecondView) {
    const tbRect view{100, 150, 1000, 700};
    const tbResetNeighbours editors{240, 400, {}, {}};
    const tbRect toolbox = *tbResetPlace(tbBar::toolbox, view, {0, 0, 96, 520}, editors);
    const tbRect objectBar = *tbResetPlace(tbBar::objectBar, view, {0, 0, 220, 400}, editors);
    const tbRect siteToolbox = *tbResetPlace(tbBar::flyingSiteToolbox, view, {0, 0, 96, 300}, editors);
    // The site's editors along the top, right of the inset.
    const tbRect heightMapEditor = *tbResetPlace(tbBar::heightMapEditor, view, {0, 0, 240, 400}, editors);
    const tbRect waterEditor = *tbResetPlace(tbBar::waterEditor, view, {0, 0, 240, 250}, editors);
    const struct {
        const char* name;
        bool square;
        std::vector<tbRect> shown;
        int height;
    } kinds[] = {{"model scheme", true, {toolbox, objectBar}, 285},
                 {"flying site", false, {siteToolbox, heightMapEditor, waterEditor}, 200},
                 {"no bars", true, {}, 285}};
    for (const auto& kind : kinds) {
        const tbRect inset = tbSecondViewPlace(view, kind.square, kind.shown);
        EXPECT_EQ(inset.width, 285) << kind.name;
        EXPECT_EQ(inset.height, kind.height) << kind.name;
        for (const tbRect& bar : kind.shown) EXPECT_FALSE(overlap(inset, bar)) << kind.name;
        EXPECT_GE(inset.x, view.x);
        EXPECT_LE(inset.right(), view.right());
    }
    // Clear of the toolbox along the top edge; in the corner where nothing covers it.
    EXPECT_EQ(tbSecondViewPlace(view, true, {toolbox, objectBar}), (tbRect{196, 150, 285, 285}));
    EXPECT_EQ(tbSecondViewPlace(view, false, {siteToolbox}), (tbRect{100, 150, 285, 200}));
    // The site's editors stand clear of each other and of its toolbox.
    for (const tbRect& editor : {heightMapEditor, waterEditor}) EXPECT_FALSE(overlap(editor, siteToolbox));
    EXPECT_FALSE(overlap(heightMapEditor, waterEditor));
}

// In a narrow window the water editor does not fit beside the object editor
// and clear of the site's toolbox: it stands below the object editor, on
// the view's right edge, over neither.
TEST(ToolbarLayout, InASmallViewTheEditorsStandOneBelowTheOther) {
    const tbRect view{0, 100, 450, 600};
    const tbRect siteToolbox = *tbResetPlace(tbBar::flyingSiteToolbox, view, {0, 0, 96, 300}, {});
    const tbResetNeighbours editors{240, 330, siteToolbox, {}};
    const tbRect areaEditor = *tbResetPlace(tbBar::areaEditor, view, {0, 0, 240, 330}, editors);
    const tbRect waterEditor = *tbResetPlace(tbBar::waterEditor, view, {0, 0, 200, 250}, editors);
    EXPECT_EQ(waterEditor, (tbRect{250, 430, 200, 250}));
    for (const tbRect& editor : {areaEditor, waterEditor}) EXPECT_FALSE(overlap(editor, siteToolbox));
    EXPECT_FALSE(overlap(areaEditor, waterEditor));
    // Where the two fit side by side clear of the toolbox, they stand so.
    const tbRect wide{0, 100, 800, 400};
    const tbResetNeighbours wideEditors{
        240, 330, *tbResetPlace(tbBar::flyingSiteToolbox, wide, {0, 0, 96, 300}, {}), {}};
    EXPECT_EQ(tbResetPlace(tbBar::waterEditor, wide, {0, 0, 200, 250}, wideEditors), (tbRect{360, 100, 200, 250}));
}

// The water editor keeps clear of the object editors that show (none, when
// none does) and of the site's toolbox: beside them along the view's top
// where that fits, else below them where that fits in the view, else beside
// them right of the view, or left of it where only that lies wholly on a
// display. Before the mend a hidden object editor taller than the shown one
// put it below that, a view too short for one editor below another put it
// below the view, off the window, and a window at the screen's right edge
// put it off the screen.
TEST(ToolbarLayout, TheWaterEditorStandsBesideTheViewClearOfTheShownEditorsAndTheToolbox) {
    const tbRect water{0, 0, 200, 250};
    const struct {
        const char* what;
        tbRect view;
        int editorWidth, editorHeight;  // the shown object editor's; 0 x 0 when none shows
        tbRect place;
        std::vector<tbRect> displays = {};
    } cases[] = {
        {"a wide view, no object editor shown: the top-right corner", {0, 100, 800, 400}, 0, 0, {600, 100, 200, 250}},
        {"a wide view: left of the shown editor, along the top", {0, 100, 800, 400}, 240, 330, {360, 100, 200, 250}},
        {"a narrow view: below the shown editor", {0, 100, 450, 400}, 240, 120, {250, 220, 200, 250}},
        {"a narrow view: just fits below the shown editor", {0, 100, 450, 400}, 240, 150, {250, 250, 200, 250}},
        {"a narrow view, too short for the editors one below another: right of the view", {0, 100, 450, 400},
         240, 151, {450, 100, 200, 250}},
        {"a narrow, short view and a tall editor: right of the view", {0, 100, 450, 400}, 240, 330,
         {450, 100, 200, 250}},
        {"a view narrower than the water editor, none shown: right of the view", {0, 100, 180, 400}, 0, 0,
         {180, 100, 200, 250}},
        {"a narrow view, no object editor shown, the corner clear of the toolbox", {0, 100, 450, 400}, 0, 0,
         {250, 100, 200, 250}},
        {"a narrow, short view, right of it on the screen: right of the view", {400, 100, 450, 400}, 240, 330,
         {850, 100, 200, 250}, {{0, 0, 1280, 1024}}},
        {"a narrow, short view at the screen's right edge: left of the view", {830, 100, 450, 400}, 240, 330,
         {630, 100, 200, 250}, {{0, 0, 1280, 1024}}},
        {"the same, right of the view on a second display: right of the view", {830, 100, 450, 400}, 240, 330,
         {1280, 100, 200, 250}, {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}}},
        {"a screen too narrow for either side: right of the view", {100, 100, 450, 400}, 240, 330,
         {550, 100, 200, 250}, {{0, 0, 700, 1024}}},
    };
    for (const auto& c : cases) {
        const tbRect toolbox = *tbResetPlace(tbBar::flyingSiteToolbox, c.view, {0, 0, 96, 300}, {});
        const tbResetNeighbours neighbours{c.editorWidth, c.editorHeight, toolbox, c.displays};
        const tbRect editor{c.view.right() - c.editorWidth, c.view.y, c.editorWidth, c.editorHeight};
        const tbRect place = *tbResetPlace(tbBar::waterEditor, c.view, water, neighbours);
        EXPECT_EQ(place, c.place) << c.what;
        EXPECT_FALSE(overlap(place, toolbox)) << c.what;
        EXPECT_FALSE(overlap(place, editor)) << c.what;
    }
}

// The inset slides past the bars in its way, but never into the middle of
// the view, where the model is: before the mend a bar along the top edge
// (the text editor under openbox) pushed it there.
TEST(ToolbarLayout, TheSecondViewSlidesPastBarsAlongTheTopThenTheBottomButNeverIntoTheMiddle) {
    const tbRect view{0, 0, 700, 700};  // insets of 200 x 200; a quarter is 175
    const tbRect left{0, 0, 100, 700}, wideTop{150, 0, 550, 80}, middleBottom{300, 600, 100, 100};
    const tbRect toolbox{0, 0, 100, 500}, textEditor{10, 5, 300, 200};
    const struct {
        const char* what;
        std::vector<tbRect> bars;
        tbRect inset;
    } cases[] = {
        {"past two bars on the top edge: the second one's right edge ends the slide",
         {left, {120, 0, 50, 50}}, {170, 0, 200, 200}},
        {"the top edge covered all along: along the bottom instead", {left, wideTop}, {100, 500, 200, 200}},
        {"past the toolbox, then a wide bar at the top: along the bottom below the toolbox",
         {toolbox, textEditor}, {0, 500, 200, 200}},
        {"a bar at the bottom-left too wide to pass within the left quarter: the corner",
         {wideTop, {0, 600, 320, 100}}, {0, 0, 200, 200}},
        {"a bar whose right edge is just at the quarter", {{0, 0, 175, 300}}, {175, 0, 200, 200}},
        {"just past the quarter: along the bottom", {{0, 0, 176, 300}}, {0, 500, 200, 200}},
        {"covered everywhere: the corner, as before", {{0, 0, 700, 700}}, {0, 0, 200, 200}},
        {"a bar off the view (beside the window) moves nothing", {{-300, 0, 250, 700}, middleBottom},
         {0, 0, 200, 200}},
    };
    for (const auto& c : cases) EXPECT_EQ(tbSecondViewPlace(view, true, c.bars), c.inset) << c.what;
    // In a view as wide as a maximised window's the quarter is wider than
    // the inset, which may then slide past more; still not into the middle.
    const tbRect wide{0, 0, 1750, 1000};  // insets of 500 x 500; a quarter is 437
    EXPECT_EQ(tbSecondViewPlace(wide, true, {{0, 0, 96, 520}, {96, 0, 300, 50}}), (tbRect{396, 0, 500, 500}));
    EXPECT_EQ(tbSecondViewPlace(wide, true, {{0, 0, 96, 520}, {96, 0, 400, 50}}), (tbRect{96, 500, 500, 500}));
}

TEST(ToolbarLayout, StripBarsSpanTheWindowAndPopupsHangBelowTheStrip) {
    const tbRect strip{60, 80, 900, 40};
    const tbRect mainWindow{10, 20, 1200, 900};  // right edge 1210
    const tbRect popup{0, 0, 300, 200};
    EXPECT_EQ(tbStripPlace(tbBar::brushBar, strip, mainWindow, popup), (tbRect{60, 80, 1210 - 60 - 4, 40}));
    EXPECT_EQ(tbStripPlace(tbBar::weatherBar, strip, mainWindow, popup), (tbRect{60, 80, 1146, 40}));
    EXPECT_EQ(tbStripPlace(tbBar::textEditor, strip, mainWindow, popup), (tbRect{70, 125, 300, 200}));
    EXPECT_EQ(tbStripPlace(tbBar::brushShapePicker, strip, mainWindow, popup), (tbRect{585, 125, 300, 200}));
    EXPECT_FALSE(tbStripPlace(tbBar::toolbox, strip, mainWindow, popup));
    EXPECT_FALSE(tbStripPlace(tbBar::objectBar, strip, mainWindow, popup));
    // Every strip bar of the table goes on the strip.
    int onStrip = 0;
    for (int i = 0; i < kBarCount; ++i)
        if (tbBarInfoOf(static_cast<tbBar>(i)).place == tbBarPlace::strip) ++onStrip;
    EXPECT_EQ(onStrip, 12);
}

TEST(ToolbarLayout, StartPlacesFollowTheStoredWindow) {
    const tbStoredPlacement stored{10.7f, 20.9f, 1000.6f, 700.0f};
    const tbRect strip{50, 60, 800, 40};
    const tbRect bar{0, 0, 90, 120};
    EXPECT_EQ(tbStartPlace(tbBar::toolbox, stored, strip, bar), (tbRect{10, 20, 90, 120}));
    // Summed as floats before the truncation: 10.7 + 1000.6 = 1011.3.
    EXPECT_EQ(tbStartPlace(tbBar::objectBar, stored, strip, bar), (tbRect{1011, 20, 90, 120}));
    EXPECT_EQ(tbStartPlace(tbBar::areaEditor, stored, strip, bar), (tbRect{1011, 20, 90, 120}));
    // The water editor shows beside an object editor: low on the same edge,
    // at the top only when the window is too short for that.
    EXPECT_EQ(tbStartPlace(tbBar::waterEditor, stored, strip, bar), (tbRect{1011, 600, 90, 120}));
    EXPECT_EQ(tbStartPlace(tbBar::waterEditor, {10.7f, 20.9f, 1000.6f, 100.0f}, strip, bar),
              (tbRect{1011, 20, 90, 120}));
    EXPECT_EQ(tbStartPlace(tbBar::mirrorBar, stored, strip, bar), (tbRect{50, 60, 90, 120}));
    EXPECT_EQ(tbStartPlace(tbBar::brushShapePicker, stored, strip, bar), (tbRect{625, 110, 90, 120}));
    EXPECT_EQ(tbStartPlace(tbBar::textEditor, stored, strip, bar), (tbRect{75, 110, 90, 120}));
}

TEST(ToolbarLayout, TheBarTableMapsToolBarsAndGatedWindowsOneToOne) {
    std::set<tbBar> bars;
    for (int i = 0; i < kToolBarCount; ++i) bars.insert(tbBarOf(static_cast<tbToolBar>(i)));
    EXPECT_EQ(bars.size(), size_t(kToolBarCount));
    std::set<int> gated;
    for (int i = 0; i < kBarCount; ++i)
        if (auto g = tbGatedWindowOf(static_cast<tbBar>(i))) gated.insert(int(*g));
    EXPECT_EQ(gated.size(), size_t(kGatedWindowCount));
    EXPECT_FALSE(tbGatedWindowOf(tbBar::textBar));
    EXPECT_FALSE(tbGatedWindowOf(tbBar::panoramaBar));
    EXPECT_STREQ(tbBarInfoOf(tbBar::shapeManager).caption, "Shape Manager");
}

TEST(WindowPlacement, TheStoredPlaceIsKeptOnlyWhereItCanBeReached) {
    const std::vector<tbRect> displays{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        tbStoredPlacement stored;
        tbRect expected;
    };
    const Case cases[] = {
        {{100, 50, 1024, 768}, {100, 50, 1024, 768}},         // on the primary display
        {{2000, 100, 1000, 700}, {2000, 100, 1000, 700}},     // on the second display
        {{-900, 10, 1000, 700}, {-900, 10, 1000, 700}},       // half off, title bar still reachable
        {{5000, 100, 1000, 700}, {460, 170, 1000, 700}},      // a display since removed: centred
        {{100, -500, 1000, 700}, {460, 170, 1000, 700}},      // title bar above every display
        {{4000, 4000, 3000, 2000}, {0, 0, 1920, 1040}},       // too large for the primary
        {{nan, 1e30f, 800, 600}, {0, 0, 800, 600}},           // a broken file gives the corner
        // A size nobody can work in takes the default one.
        {{100, 50, 0, 0}, {100, 50, 1024, 768}},
        {{100, 50, -5, 700}, {100, 50, 1024, 700}},
        {{100, 50, 319, 239}, {100, 50, 1024, 768}},
        {{100, 50, 320, 240}, {100, 50, 320, 240}},
        {{100, 50, nan, 600}, {100, 50, 1024, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tbRestoredPlacement(c.stored, displays), c.expected) << c.stored.x << "," << c.stored.y;
    }
    EXPECT_EQ(tbRestoredPlacement({5000, 5000, 800, 600}, {}), (tbRect{5000, 5000, 800, 600}));
}

TEST(WindowPlacement, AMaximisedWindowKeepsTheNormalRectangleItReturnsTo) {
    const tbWindowSettings before{{100, 100, 902, 725}, true};
    const tbRect screen{0, 0, 1280, 1024};
    struct Case {
        const char* what;
        tbWindowShow show;
        tbRect rect;
        bool maximisePending;
        tbWindowSettings expected;
    };
    const Case cases[] = {
        {"moved while normal", tbWindowShow::normal, {50, 60, 902, 725}, false, {{50, 60, 902, 725}, false}},
        {"maximised", tbWindowShow::maximised, screen, false, {{100, 100, 902, 725}, true}},
        {"minimised", tbWindowShow::minimised, {0, 0, 160, 30}, false, before},
        // Before the window is laid out it can report nothing at all.
        {"not yet laid out", tbWindowShow::normal, {0, 0, 0, 0}, false, before},
        {"just large enough", tbWindowShow::normal, {5, 6, 320, 240}, false, {{5, 6, 320, 240}, false}},
        // At start-up, between the size the window was mapped with and the
        // stored one, before the stored maximise.
        {"start-up maximise to come", tbWindowShow::normal, {0, 0, 1024, 768}, true, before},
    };
    for (const Case& c : cases) {
        tbWindowSettings settings = before;
        tbRecordPlacement(settings, c.show, c.rect, c.maximisePending);
        EXPECT_EQ(settings.maximised, c.expected.maximised) << c.what;
        const auto fields = [](const tbStoredPlacement& p) { return std::array{p.x, p.y, p.width, p.height}; };
        EXPECT_EQ(fields(settings.normal), fields(c.expected.normal)) << c.what;
    }
}

TEST(PointerTracker, TheGateFollowsTheTrackedPointer) {
    bool enabled = true;
    bool objectBarShown = true;
    tbPointerTracker tracker([&] { return enabled; },
                             [&](tbGatedWindow w) { return w == tbGatedWindow::objectBar && objectBarShown; });
    EXPECT_FALSE(tbIsMouseOverView(tracker)) << "nothing seen yet";
    tracker.pointerInView(true);
    EXPECT_TRUE(tbIsMouseOverView(tracker));
    enabled = false;  // a modal dialog is open
    EXPECT_FALSE(tbIsMouseOverView(tracker));
    enabled = true;
    tracker.pointerOverBar(tbGatedWindow::objectBar);
    EXPECT_FALSE(tracker.isCursorInsideView());
    EXPECT_TRUE(tracker.isVisibleUnderCursor(tbGatedWindow::objectBar));
    EXPECT_FALSE(tracker.isVisibleUnderCursor(tbGatedWindow::toolbox));
    objectBarShown = false;
    EXPECT_FALSE(tracker.isVisibleUnderCursor(tbGatedWindow::objectBar)) << "a hidden bar is not under the cursor";
    tracker.pointerInView(true);
    EXPECT_FALSE(tracker.isVisibleUnderCursor(tbGatedWindow::objectBar)) << "back over the view";
    tracker.pointerInView(false);  // a drag held by the view, outside it
    EXPECT_FALSE(tbIsMouseOverView(tracker));
    tracker.pointerInView(true);
    tracker.pointerElsewhere();
    EXPECT_FALSE(tbIsMouseOverView(tracker));
}

}  // namespace

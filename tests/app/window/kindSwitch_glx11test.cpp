// One run of the built program from a model scheme to a flying site and
// back to a new model scheme, the old project never saved: each time the
// bars are the kind's own (the painting toolbox and the Objects bar with the
// brush bar for a scheme; the flying-site toolbox with the panorama bar for
// a site), and the second scheme's model, under Realistic lighting, looks as
// the first one did, the site's light gone with it. Every step leaves a
// screenshot among the artefacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::Rgb;
using testsupport::SchemeSession;
using testsupport::ScreenRect;

// The visible windows titled `title` exactly.
std::vector<ScreenRect> shownWindows(ProgramHarness& program, const std::string& title) {
    std::vector<ScreenRect> rects;
    const auto found = program.xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    if (!found) return rects;
    std::istringstream ids(*found);
    for (unsigned long id; ids >> id;)
        if (const auto rect = program.display().windowRect(id)) rects.push_back(*rect);
    return rects;
}

// What the bars show: the one toolbox's size, whether the Objects bar
// shows, and the strip bar's picture (the current tool's settings).
struct Bars {
    std::optional<ScreenRect> toolbox;
    bool objects = false;
    Picture strip;
};

Bars shownBars(ProgramHarness& program, SchemeSession& run) {
    Bars bars;
    const std::vector<ScreenRect> toolboxes = shownWindows(program, "Toolbox");
    if (toolboxes.size() == 1) bars.toolbox = toolboxes[0];
    bars.objects = !shownWindows(program, "Objects").empty();
    if (const unsigned long strip = run.stripBar()) bars.strip = program.display().capture(strip);
    return bars;
}

bool sameSize(const std::optional<ScreenRect>& a, const std::optional<ScreenRect>& b) {
    return a && b && a->width == b->width && a->height == b->height;
}

bool samePicture(const Picture& a, const Picture& b) {
    return !a.empty() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The mean colour of the model in the view's middle (the pixels off the
// backdrop there).
std::optional<Rgb> modelColour(const Picture& picture) {
    long r = 0, g = 0, b = 0, count = 0;
    for (uint32_t y = picture.height / 3; y < picture.height * 2 / 3; ++y) {
        for (uint32_t x = picture.width / 3; x < picture.width * 2 / 3; ++x) {
            const Rgb pixel = testsupport::rgbAt(picture, x, y);
            if (testsupport::near(pixel, testsupport::kSessionBackdrop)) continue;
            r += pixel.r, g += pixel.g, b += pixel.b, ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return Rgb{int(r / count), int(g / count), int(b / count)};
}

TEST(Program, GoesFromASchemeToASiteAndBackWithEachKindsBarsAndLight) {
    ProgramHarness program("kindSwitch");
    SchemeSession run(program);
    run.writeSettings(", lightingMode = 1");  // Realistic: the model shows the light's colours

    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    const int emptyView = testsupport::pixelsOffBackdrop(program.display().capture(run.window()));
    ASSERT_TRUE(run.newKestrelScheme("2")) << "title: " << run.title() << "\n" << program.log();
    Picture first;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(emptyView, first); }))
        << "the view shows no model\n" << program.log();
    program.screenshot(run.window(), "3-scheme");
    const Bars schemeBars = shownBars(program, run);
    ASSERT_TRUE(schemeBars.toolbox) << "one toolbox shows over a scheme";
    EXPECT_TRUE(schemeBars.objects);
    ASSERT_FALSE(schemeBars.strip.empty()) << "the brush bar shows";

    // File > New > Flying site; the scheme is not saved.
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "4-fileNewMenu")) << program.log();
    run.answerSavePrompt("no window comes next", "alt+n", "4");
    Bars siteBars;
    const bool siteShown = ProgramHarness::waitUntil(
        [&] {
            siteBars = shownBars(program, run);
            return siteBars.toolbox && !sameSize(siteBars.toolbox, schemeBars.toolbox) && !siteBars.objects &&
                   !siteBars.strip.empty() && !samePicture(siteBars.strip, schemeBars.strip);
        });
    program.screenshot(run.window(), "5-site");
    program.screenshot("5-siteScreen");
    EXPECT_TRUE(siteShown) << "the site's toolbox and panorama bar alone should show; see " << program.artefacts();

    // File > New > Model scheme; the site is not saved.
    ASSERT_TRUE(run.newKestrelScheme("6", "alt+n")) << "title: " << run.title() << "\n" << program.log();
    Picture second;
    ASSERT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(emptyView, second); }))
        << "the view shows no model\n" << program.log();
    program.screenshot(run.window(), "7-schemeAgain");
    program.screenshot("7-schemeAgainScreen");
    const Bars againBars = shownBars(program, run);
    EXPECT_TRUE(sameSize(againBars.toolbox, schemeBars.toolbox)) << "the painting toolbox alone";
    EXPECT_TRUE(againBars.objects);
    EXPECT_TRUE(samePicture(againBars.strip, schemeBars.strip)) << "the brush bar, not the site's tool's";
    const std::optional<Rgb> before = modelColour(first), after = modelColour(second);
    ASSERT_TRUE(before && after);
    EXPECT_TRUE(testsupport::near(*after, *before))
        << "the model was " << before->r << "," << before->g << "," << before->b << " and is now " << after->r
        << "," << after->g << "," << after->b;

    // Saved, so the quit's question saves it where it is.
    ASSERT_TRUE(run.saveAs(program.documents() + "/again.tvp", "8")) << program.log();
    const std::optional<int> status = run.quit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();
}

// The visible windows' ids.
std::vector<unsigned long> shownIds(ProgramHarness& program) {
    std::vector<unsigned long> ids;
    if (const auto found = program.xdotool({"search", "--onlyvisible", "--class", "."})) {
        std::istringstream listed(*found);
        for (unsigned long id; listed >> id;) ids.push_back(id);
    }
    return ids;
}

bool contains(const std::vector<unsigned long>& ids, unsigned long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The brush-shape picker, opened over a scheme, goes with the scheme when a
// flying site replaces it from the keyboard menu (which presses no mouse
// button that would close it).
TEST(Program, ClosesTheBrushShapePickerWithItsSchemeWhenASiteReplacesIt) {
    ProgramHarness program("kindSwitchPopup");
    SchemeSession run(program);
    run.writeSettings();
    ASSERT_TRUE(run.start("1-started")) << program.log();
    ASSERT_TRUE(run.newKestrelScheme("2")) << "title: " << run.title() << "\n" << program.log();
    const unsigned long brushBar = run.stripBar();
    ASSERT_NE(brushBar, 0u);
    const std::vector<unsigned long> before = shownIds(program);
    ASSERT_TRUE(run.clickStripControl(brushBar, {480, 6, 44, 16}));  // the brush shape's button
    unsigned long picker = 0;
    ASSERT_TRUE(ProgramHarness::waitUntil(
        [&] {
            for (unsigned long id : shownIds(program))
                if (!contains(before, id)) picker = id;
            return picker != 0;
        }))
        << "the brush-shape picker did not open";
    program.screenshot("3-pickerOpen");

    // File > New > Flying site from the keyboard; the scheme is not saved.
    ASSERT_TRUE(run.walkPopUp(run.window(), [&] { return program.key("alt+f"); }, {"Right", "Down", "Return"},
                              "4-fileNewMenu"));
    run.answerSavePrompt("no window comes next", "alt+n", "4");
    // The save question hides the bars while it asks: the site shows once
    // it has gone and the site's toolbox has come.
    const bool siteShown = ProgramHarness::waitUntil(
        [&] {
            return shownWindows(program, "Save current project").empty() &&
                   shownWindows(program, "Toolbox").size() == 1 && shownWindows(program, "Objects").empty();
        });
    program.screenshot("5-site");
    ASSERT_TRUE(siteShown) << "the site did not replace the scheme; see " << program.artefacts();
    EXPECT_FALSE(contains(shownIds(program), picker)) << "the scheme's brush-shape picker stays over the site";

    ASSERT_TRUE(run.saveAs(program.documents() + "/site.tvq", "6")) << program.log();
    const std::optional<int> status = run.quit();
    ASSERT_TRUE(status.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*status, 0) << program.log();
}

}  // namespace

// A model scheme's round trip through the built program, as a user makes
// one: New model scheme on a bundled aircraft from the File menu and the
// model picker, Save to a path typed into the file browser, quit; start the
// program again, Open the saved file, and see its name in the title and the
// model in the view. New shows the whole model clear of the toolbox and the
// object bar, and so does View > Camera > Reset after a zoom. Every step
// leaves a screenshot among the artefacts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;
using testsupport::kSessionBackdrop;
using testsupport::near;
using testsupport::pixelsOffBackdrop;
using testsupport::rgbAt;

// The model is framed whole and clear of the bars standing over the view's
// sides: the columns just inside the toolbox's right edge and the object
// bar's left edge, down the bars' height, and the view's rows just below its
// top and just above its bottom between the two, show only the backdrop.
// Where it touches one, the picture tells which.
std::string modelTouches(ProgramHarness& program, const SchemeSession& run, const Picture& shot) {
    const auto window = program.display().windowRect(run.window());
    const auto toolbox = program.display().windowRect(program.waitForWindow("Toolbox", 10000));
    const auto objects = program.display().windowRect(program.waitForWindow("Objects", 10000));
    if (!window || !toolbox || !objects) return "no main window, toolbox or object bar";
    const int left = toolbox->x + toolbox->width - window->x + 3, right = objects->x - window->x - 4;
    const int top = toolbox->y - window->y + 3;
    int bottom = int(shot.height) - 1;  // the lowest row of the view: above the status line
    while (bottom > top && !near(rgbAt(shot, shot.width / 2, bottom), kSessionBackdrop)) --bottom;
    bottom -= 3;
    if (left >= right || top >= bottom) return "no free view between the bars";
    auto backdrop = [&](int x, int y) { return near(rgbAt(shot, uint32_t(x), uint32_t(y)), kSessionBackdrop); };
    for (int y = top; y < toolbox->y - window->y + toolbox->height; ++y)
        if (!backdrop(left, y)) return "the toolbox's edge at row " + std::to_string(y);
    for (int y = top; y < objects->y - window->y + objects->height; ++y)
        if (!backdrop(right, y)) return "the object bar's edge at row " + std::to_string(y);
    for (int x = left; x <= right; ++x) {
        if (!backdrop(x, top)) return "the view's top at column " + std::to_string(x);
        if (!backdrop(x, bottom)) return "the view's bottom at column " + std::to_string(x);
    }
    return "";
}

// Pixels of the view's middle that differ clearly between two pictures.
int changedInTheMiddle(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return int(a.width * a.height);
    int changed = 0;
    for (uint32_t y = a.height / 4; y < a.height * 3 / 4; ++y)
        for (uint32_t x = a.width / 4; x < a.width * 3 / 4; ++x) {
            const testsupport::Rgb p = rgbAt(a, x, y), q = rgbAt(b, x, y);
            changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
    return changed;
}

TEST(Program, SavesANewModelSchemeAndOpensItAgain) {
    ProgramHarness program("schemeRoundTrip");
    const std::string saved = program.documents() + "/roundTrip.tvp";
    SchemeSession run(program);
    run.writeSettings(", showSecondView = 0");  // nothing but the model in the view

    // New model scheme on the bundled trainer.
    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.newKestrelScheme("2")) << "title: " << run.title() << "\n" << program.log();
    Picture made;
    EXPECT_TRUE(ProgramHarness::waitUntil([&] { return run.showsModel(0, made); }, 60000))
        << "the view shows no model; see " << program.artefacts() << "/4-newScheme.png";
    program.screenshot(run.window(), "4-newScheme");
    EXPECT_EQ(modelTouches(program, run, made), "") << "see 4-newScheme.png";

    // Zoomed in over the model until it fills the view, then View > Camera >
    // Reset (the Camera menu's first entry): the whole model again, as New showed it.
    ASSERT_TRUE(program.moveTo(run.window(), int(made.width) / 2, int(made.height) / 2));
    ASSERT_TRUE(program.xdotool({"click", "--repeat", "6", "--delay", "150", "4"}));
    Picture zoomed;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] {
            zoomed = program.display().capture(run.window());
            return !zoomed.empty() && !modelTouches(program, run, zoomed).empty();
        },
        20000))
        << "the wheel did not bring the model closer";
    program.screenshot(run.window(), "4b-zoomedIn");
    ASSERT_TRUE(
        run.fileMenu({"Right", "Right", "Down", "Down", "Down", "Right", "Home", "Return"}, "4c-cameraResetMenu"));
    Picture reset;
    EXPECT_TRUE(ProgramHarness::waitUntil(
        [&] { return changedInTheMiddle(made, reset = program.display().capture(run.window())) < 40; }, 20000))
        << "Reset did not frame the model as New did; see 4d-reset.png";
    program.screenshot(run.window(), "4d-reset");
    EXPECT_EQ(modelTouches(program, run, reset), "") << "see 4d-reset.png";

    // Save to a path typed into the browser.
    ASSERT_TRUE(run.saveAs(saved, "5")) << program.log();
    EXPECT_GT(std::filesystem::file_size(saved), 0u);
    ASSERT_TRUE(run.waitForTitleWith("roundTrip")) << "title: " << run.title();
    program.screenshot(run.window(), "7-saved");

    const std::optional<int> first = run.quit();
    ASSERT_TRUE(first.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*first, 0) << program.log();

    // Open it again in a new run, which writes its own program.log: the first one is kept beside it.
    std::filesystem::copy_file(program.artefacts() + "/program.log", program.artefacts() + "/program-first.log");
    ASSERT_TRUE(run.start("8-startedAgain")) << "no window with the backdrop\n" << program.log();
    const int emptyView = pixelsOffBackdrop(program.display().capture(run.window()));
    ASSERT_TRUE(run.open(saved, "roundTrip", "9")) << "title: " << run.title() << "\n" << program.log();
    Picture opened;
    const bool modelShown = ProgramHarness::waitUntil([&] { return run.showsModel(emptyView, opened); }, 60000);
    program.screenshot(run.window(), "11-opened");
    EXPECT_TRUE(modelShown) << "the view shows no model; see " << program.artefacts() << "/11-opened.png";

    const std::optional<int> second = run.quit();
    ASSERT_TRUE(second.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*second, 0) << program.log();
}

}  // namespace

// A flying site's round trip through the built program: File > New > Flying
// site, a cube put down from the collision bar and a starting position from
// the positions bar, Save to a path typed into the file browser, quit; start
// the program again, File > Open > Flying site, and see the file's name in
// the title; then, as on the day it was built, drag the cube and the start
// by their gizmos in the view and Save: the saved file holds them where
// they were dragged to. Every step leaves a screenshot among the artefacts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSitePosition.h"
#include "tests/support/schemeSession.h"

namespace {

using testsupport::Picture;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

// The site toolbox's rows and the bar controls the test uses.
constexpr int kCollisionTool = 2, kPositionsTool = 3;
constexpr testsupport::DialogUnits kCubeToggle{60, 10, 26, 14}, kNewPosition{4, 10, 26, 14};
// Where the cube and the start are put down on the ground ahead.
struct ViewPoint {
    int x, y;
};
constexpr ViewPoint kCubeAt{500, 620}, kStartAt{760, 600};

// The saved site's one collision object and one starting position, where
// they stand; nothing when the file is not a site holding one of each.
struct Placed {
    d3dx::Vector3 object, start;
};
std::optional<Placed> placedIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    tbFlyingSiteFileData file;
    std::string reason;
    if (!readFlyingSiteFile(bytes.data(), bytes.size(), tbCheckCollisionObjectRecord, file, reason) ||
        file.objects.size() != 1 || file.positions.size() != 1)
        return std::nullopt;
    tbReadArchive objectIn(file.objects[0].record.data(), file.objects[0].record.size());
    const std::unique_ptr<tbCollisionObject> object = tbReadCollisionObjectRecord(file.objects[0].tag, objectIn);
    tbReadArchive startIn(file.positions[0].data(), file.positions[0].size());
    const std::unique_ptr<tbFlyingSitePosition> start = tbFlyingSitePosition::read(startIn);
    if (!object || !start) return std::nullopt;
    return Placed{object->getPosition(), start->getPosition()};
}

float distance(const d3dx::Vector3& a, const d3dx::Vector3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The middle of a gizmo's centre box within 60 pixels of `around`: the
// point with the most yellow on the outline of a 20-pixel square around it
// (a pixel's slack either way), so the yellow rings and outlines the site
// draws besides do not pass for one. Nothing when no square shows.
std::optional<ViewPoint> gizmoCentre(const Picture& shot, ViewPoint around) {
    constexpr int kHalfSide = 10, kSearch = 60, kSides = 4 * (2 * kHalfSide - 1);
    const auto yellowNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= int(shot.width) || py >= int(shot.height)) continue;
                const testsupport::Rgb c = testsupport::rgbAt(shot, uint32_t(px), uint32_t(py));
                if (c.r > 220 && c.g > 220 && c.b < 60) return true;
            }
        return false;
    };
    std::optional<ViewPoint> best;
    int bestScore = kSides * 8 / 10 - 1;  // most of the outline
    for (int y = around.y - kSearch; y <= around.y + kSearch; ++y)
        for (int x = around.x - kSearch; x <= around.x + kSearch; ++x) {
            int score = 0;
            for (int t = -kHalfSide + 1; t < kHalfSide; ++t)
                score += yellowNear(x + t, y - kHalfSide) + yellowNear(x + t, y + kHalfSide) +
                         yellowNear(x - kHalfSide, y + t) + yellowNear(x + kHalfSide, y + t);
            if (score <= bestScore) continue;
            bestScore = score;
            best = ViewPoint{x, y};
        }
    return best;
}

std::string head(const std::string& path, size_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), std::streamsize(size));
    return bytes;
}

TEST(Program, SavesANewFlyingSiteAndOpensItAgain) {
    ProgramHarness program("siteRoundTrip");
    const std::string saved = program.documents() + "/field.tvq";
    SchemeSession run(program);
    run.writeSettings();

    ASSERT_TRUE(run.start("1-started")) << "no window with the backdrop\n" << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Right", "Down", "Return"}, "2-fileNewMenu")) << program.log();
    const unsigned long collisionBar = run.chooseSiteTool(kCollisionTool);
    ASSERT_NE(collisionBar, 0u) << program.log();
    ASSERT_TRUE(run.pressStripToggle(collisionBar, kCubeToggle) && run.clickView(kCubeAt.x, kCubeAt.y))
        << program.log();
    program.screenshot(run.window(), "2a-cube");
    const unsigned long positionsBar = run.chooseSiteTool(kPositionsTool);
    ASSERT_NE(positionsBar, 0u) << program.log();
    ASSERT_TRUE(run.pressStripToggle(positionsBar, kNewPosition) && run.clickView(kStartAt.x, kStartAt.y))
        << program.log();
    program.screenshot(run.window(), "2b-start");
    ASSERT_TRUE(run.saveAs(saved, "3")) << "title: " << run.title() << "\n" << program.log();
    EXPECT_EQ(head(saved, 22), "TOLVANEBUILDER PROJECT");
    ASSERT_TRUE(run.waitForTitleWith("field.tvq")) << "title: " << run.title();
    program.screenshot(run.window(), "5-saved");
    const std::optional<int> first = run.quit();
    ASSERT_TRUE(first.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*first, 0) << program.log();

    std::filesystem::copy_file(program.artefacts() + "/program.log", program.artefacts() + "/program-first.log");
    ASSERT_TRUE(run.start("6-startedAgain")) << program.log();
    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Right", "Down", "Return"}, "7-fileOpenMenu")) << program.log();
    ASSERT_TRUE(run.typeFileName("Open Flying site", saved, "8-open")) << program.log();
    ASSERT_TRUE(run.waitForTitleWith("field.tvq")) << "title: " << run.title() << "\n" << program.log();
    program.screenshot(run.window(), "9-opened");
    const std::optional<Placed> built = placedIn(saved);
    ASSERT_TRUE(built) << "the first save holds no cube and start";

    // The opened cube and start are dragged by their gizmos' centres, each
    // under its own tool, 80 pixels to the right.
    // The tool's bar shows before the view draws the tool's gizmos: the
    // gizmo is looked for until it shows.
    const auto dragGizmo = [&](int tool, ViewPoint around, const std::string& shot) {
        ASSERT_NE(run.chooseSiteTool(tool), 0u) << program.log();
        std::optional<ViewPoint> centre;
        ProgramHarness::waitUntil(
            [&] { return (centre = gizmoCentre(program.display().capture(run.window()), around)).has_value(); });
        program.screenshot(run.window(), shot + "-gizmo");
        ASSERT_TRUE(centre) << "no gizmo where it was put down";
        ASSERT_TRUE(run.dragView(centre->x, centre->y, centre->x + 80, centre->y, 20)) << program.log();
        program.screenshot(run.window(), shot + "-dragged");
    };
    dragGizmo(kCollisionTool, kCubeAt, "10-cube");
    dragGizmo(kPositionsTool, kStartAt, "11-start");
    const std::string moved = program.documents() + "/field-moved.tvq";
    ASSERT_TRUE(run.saveAs(moved, "12")) << program.log();
    const std::optional<Placed> after = placedIn(moved);
    ASSERT_TRUE(after) << "the save after the drags holds no cube and start";
    EXPECT_GT(distance(after->object, built->object), 10.0f) << "the opened cube was not dragged";
    EXPECT_GT(distance(after->start, built->start), 10.0f) << "the opened start was not dragged";
    std::filesystem::copy_file(moved, program.artefacts() + "/field-moved.tvq",
                               std::filesystem::copy_options::overwrite_existing);
    const std::optional<int> second = run.quit();
    ASSERT_TRUE(second.has_value()) << "still running after Shift+Esc\n" << program.log();
    EXPECT_EQ(*second, 0) << program.log();
}

}  // namespace

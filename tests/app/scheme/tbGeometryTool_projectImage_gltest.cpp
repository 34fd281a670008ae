// The image projection on the OpenGL device: a cube whose six faces lie in
// their own cells of a 96 x 64 paint texture (not 1024 square) takes an
// image from each of the six slots at once, each face from its own slot and
// the right way round; the threshold, double-sided switch and the bar's
// "-5" decide which faces a slot reaches; the step is undone whole; the
// picture chosen is the one projected; the status line tells the last
// projection's outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/scheme/bars/CDlgImageProjectModel.h"
#include "app/scheme/bars/tbSchemeToolBars.h"
#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_projectImage.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbImageProjection.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbToolState.h"
#include "engine/graphics/manipulator.h"
#include "platform/d3dx/d3dxMath.h"
#include "tests/app/scheme/axisCube.h"
#include "tests/app/scheme/schemeOnGl.h"
#include "tests/app/scheme/statusLine.h"
#include "tests/support/goldenImage.h"
#include "tests/support/imageSamples.h"

namespace {

const testsupport::AxisCube kCube{32, 6.0f};  // six faces in their cells, 6 texels inside
const uint32_t kWidth = kCube.width(), kHeight = kCube.height(), kCell = kCube.cell;
// A colour no blend of the image's texels makes.
constexpr uint32_t kGrey = 0xFF203040u;
// The image's quadrants: top left, top right, bottom left, bottom right.
constexpr uint32_t kQuadrants[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};

using Face = testsupport::AxisCube::Face;
Face faceOf(int f) { return testsupport::AxisCube::face(f); }

d3dx::Bitmap quadrantImage() {
    d3dx::Bitmap image(8, 8);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) image.pixels[y * 8 + x] = kQuadrants[(y >= 4) * 2 + (x >= 4)];
    return image;
}

// The quadrant the sampler reads at an image coordinate with wrap (0) or
// clamp (1) addressing; -1 near a border between quadrants, where it blends.
int quadrantAt(d3dx::Vector2 uv, uint32_t wrapMode) {
    for (float* c : {&uv.x, &uv.y}) *c = wrapMode == 1 ? std::clamp(*c, 0.0f, 1.0f) : *c - std::floor(*c);
    auto clear = [wrapMode](float c) {
        return std::fabs(c - 0.5f) > 0.15f && (wrapMode == 1 || (c > 0.15f && c < 0.85f));
    };
    if (!clear(uv.x) || !clear(uv.y)) return -1;
    return (uv.y > 0.5f) * 2 + (uv.x > 0.5f);
}

class ProjectionOnGl : public test::SchemeOnGl {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::SchemeOnGl::SetUp());
        ASSERT_NO_FATAL_FAILURE(open("box", kCube.vertices(), imagesamples::solid(kWidth, kHeight, kGrey)));
        imagePath = res->write("projected/quadrants.bmp", imagesamples::bmp24(quadrantImage()));
    }
    tbGeometryTool_projectImage& tool() { return model->projectImageTool(); }
    // Slot `slot` with the picture at `path` (the quadrants when not given),
    // placed so that the picture spans a face.
    void load(int slot, const std::string& threshold, bool doubleSided) { load(slot, imagePath, threshold, doubleSided); }
    void load(int slot, const std::string& path, const std::string& threshold, bool doubleSided) {
        model->loadProjectionImage(slot, path);
        ASSERT_NE(tool().image(slot), nullptr);
        tool().gizmo(slot).setScale({1, 1, 1});
        tbProjectionSlotSettings& settings = model->toolSettings.projectionSlots[slot];
        settings.threshold = tbReadThreshold(threshold);
        settings.doubleSided = doubleSided;
        settings.show = 1;
    }
    // Pixels of face f's picture, one texel inside its border (a), or of
    // its cell at least three texels outside it (b).
    template <class Visit>
    void forEachTexel(int f, const Visit& visit) {
        const d3dx::Vector2 lo = kCube.texel(f, -1, -1), hi = kCube.texel(f, 1, 1);
        for (uint32_t y = f / 3 * kCell; y < (f / 3 + 1) * kCell; ++y)
            for (uint32_t x = f % 3 * kCell; x < (f % 3 + 1) * kCell; ++x) {
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                const bool inside = cx > lo.x + 1 && cx < hi.x - 1 && cy > lo.y + 1 && cy < hi.y - 1;
                const bool outside = cx < lo.x - 3 || cx > hi.x + 3 || cy < lo.y - 3 || cy > hi.y + 3;
                if (inside || outside)
                    visit(x, y, inside, d3dx::Vector2{(cx - lo.x) / (hi.x - lo.x) * 2 - 1, (cy - lo.y) / (hi.y - lo.y) * 2 - 1});
            }
    }

    std::string imagePath;
};

// All six slots at once: each face shows the image as its own slot's
// projector sees it (the quadrant under each texel found on the CPU from
// the face's point), and nothing lands outside the faces' pictures.
TEST_F(ProjectionOnGl, EachSlotPaintsItsOwnFaceTheRightWayRound) {
    for (int slot = 0; slot < tbGeometryTool_projectImage::kSlots; ++slot) ASSERT_NO_FATAL_FAILURE(load(slot, "50", false));
    model->projectImages();
    const std::vector<uint32_t> picture = paint();
    testsupport::writePicture(picture, kWidth, kHeight, "box_projected.png");
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const Face face = faceOf(f);
        const tbProjection projection = tool().projectionOf(f, model->toolSettings.projectionSlots[f]);
        size_t checked = 0;
        forEachTexel(f, [&](uint32_t x, uint32_t y, bool inside, const d3dx::Vector2& st) {
            const uint32_t got = picture[y * kWidth + x];
            if (!inside) {
                ASSERT_EQ(got, kGrey) << x << ", " << y;
                return;
            }
            const int quadrant = quadrantAt(tbImageProjection::imageCoordinate(face.at(st.x, st.y), projection), 0);
            if (quadrant < 0) return;
            ASSERT_EQ(got, kQuadrants[quadrant]) << x << ", " << y;
            ++checked;
        });
        EXPECT_GT(checked, 50u);
    }

    // One undo step gives the grey picture back.
    model->getUndo().push();
    model->getUndo().undo();
    EXPECT_EQ(paint(), std::vector<uint32_t>(size_t(kWidth) * kHeight, kGrey));
}

// An image smaller than the face: wrap repeats it over the rest of the
// face, clamp stretches its edge texels out to the face's border.
TEST_F(ProjectionOnGl, WrapRepeatsTheImageAndClampStretchesItsEdges) {
    constexpr int kSlot = 4;  // +Z
    const Face face = faceOf(kSlot);
    for (const uint32_t wrapMode : {0u, 1u}) {
        SCOPED_TRACE(wrapMode);
        ASSERT_NO_FATAL_FAILURE(load(kSlot, "50", false));
        tool().gizmo(kSlot).setScale({0.4f, 0.4f, 0.4f});
        model->toolSettings.projectionSlots[kSlot].wrapMode = wrapMode;
        model->projectImages();
        const std::vector<uint32_t> picture = paint();
        const tbProjection projection = tool().projectionOf(kSlot, model->toolSettings.projectionSlots[kSlot]);
        size_t checked = 0, outsideTheImage = 0;
        forEachTexel(kSlot, [&](uint32_t x, uint32_t y, bool inside, const d3dx::Vector2& st) {
            if (!inside) return;
            const d3dx::Vector2 uv = tbImageProjection::imageCoordinate(face.at(st.x, st.y), projection);
            const int quadrant = quadrantAt(uv, wrapMode);
            if (quadrant < 0) return;
            ASSERT_EQ(picture[y * kWidth + x], kQuadrants[quadrant]) << x << ", " << y;
            ++checked;
            outsideTheImage += uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f;
        });
        EXPECT_GT(outsideTheImage, 40u);
        EXPECT_GT(checked, 40u);
        model->getUndo().push();
        model->getUndo().undo();
    }
}

// A saved scheme keeps each slot's image and placement: after opening and
// the bar's showing the file's slots, the slot is where it was (not back at
// its start, as loading its image again would leave it) and projects the
// same picture again.
TEST_F(ProjectionOnGl, ASlotsImageAndPlacementComeBackAfterSaveAndOpen) {
    constexpr int kSlot = 2;  // +Y
    ASSERT_NO_FATAL_FAILURE(load(kSlot, "50", false));
    tool().gizmo(kSlot).setPosition({0.25f, 3.0f, -0.5f});
    tool().gizmo(kSlot).setScale({0.5f, 7.0f, 0.75f});
    tool().gizmo(kSlot).setRotation({0.0f, 0.3f, 0.0f});
    model->toolSettings.projectionSlots[kSlot].imagePath = imagePath;
    model->toolSettings.projectionSlots[kSlot].imageName = "quadrants.bmp";
    model->projectImages();
    const std::vector<uint32_t> painted = paint();
    ASSERT_NE(painted, std::vector<uint32_t>(size_t(kWidth) * kHeight, kGrey));
    const std::string file = res->temp.file("placed.tvp");
    ASSERT_TRUE(project->save(file));

    // Opened as the program opens it: the model reads the file, then the
    // projection bar, bound to it with the program's operations, shows the
    // file's slots.
    project = std::make_unique<tbProject_model>();
    ASSERT_TRUE(project->open(file)) << rig->engine.log();
    model = project->getModel();
    tbToolSettingsBinding binding{[this] { return &model->toolSettings; }};
    bars::ImageProjectModel bar{binding, {[this] { return model; }, {}}, tbImageBarOperations(nullptr), "/"};
    binding.add(&bar);
    binding.afterOpen();
    EXPECT_EQ(bar.slot(kSlot).imageName, "quadrants.bmp");
    EXPECT_NE(tool().image(kSlot), nullptr);
    EXPECT_EQ(tool().image(0), nullptr);
    EXPECT_EQ(tool().positions[kSlot], d3dx::Vector3(0.25f, 3.0f, -0.5f));
    EXPECT_EQ(tool().gizmo(kSlot).getPosition(), d3dx::Vector3(0.25f, 3.0f, -0.5f));
    EXPECT_EQ(tool().sizes[kSlot], d3dx::Vector3(0.5f, 7.0f, 0.75f));
    EXPECT_EQ(tool().rotations[kSlot], d3dx::Vector3(0.0f, 0.3f, 0.0f));
    model->projectImages();
    EXPECT_EQ(paint(), painted);
}

// The +X slot alone: the faces its threshold and sides reach, never those
// edge-on to it. The bar's "-5" is no angle at all (only the faces looking
// straight along the axis), not a huge one that would reach every face.
TEST_F(ProjectionOnGl, TheThresholdAndSidesDecideWhichFacesASlotReaches) {
    const struct {
        const char* threshold;
        bool doubleSided;
        std::array<bool, 6> painted;  // +X, -X, +Y, -Y, +Z, -Z
    } cases[] = {
        {"-5", false, {true, false, false, false, false, false}},
        {"-5", true, {true, true, false, false, false, false}},
        {"50", false, {true, false, false, false, false, false}},
        {"50", true, {true, true, false, false, false, false}},
        {"90", true, {true, true, false, false, false, false}},
        {"100", true, {true, true, false, false, false, false}},  // never the faces edge-on to it
        {"100", false, {true, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.threshold) + (c.doubleSided ? " double-sided" : " one-sided"));
        ASSERT_NO_FATAL_FAILURE(load(0, c.threshold, c.doubleSided));
        model->projectImages();
        const std::vector<uint32_t> picture = paint();
        for (int f = 0; f < 6; ++f) {
            size_t coloured = 0, texels = 0;
            forEachTexel(f, [&](uint32_t x, uint32_t y, bool inside, const d3dx::Vector2&) {
                if (!inside) return;
                ++texels;
                coloured += picture[y * kWidth + x] != kGrey;
            });
            EXPECT_EQ(coloured, c.painted[f] ? texels : 0u) << "face " << f;
        }
        model->getUndo().push();
        model->getUndo().undo();
    }
}

// The picture chosen is the one projected: a picture named like one of the
// program's own (already loaded and shared by that name), one of the same
// name as one chosen before from another folder, and one repainted since it
// was chosen, chosen again; the same file unchanged is not loaded twice.
TEST_F(ProjectionOnGl, TheChosenPictureIsTheOneProjected) {
    constexpr int kSlot = 4;  // +Z
    constexpr uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;
    struct Choice {
        const char* path;  // under the user's own folder
        uint32_t colour;   // what the file holds when chosen
    };
    const struct {
        const char* name;
        const char* programsOwn;  // a resource of the program's loaded first, green
        std::vector<Choice> choices;
    } cases[] = {
        {"named like the program's own", "arrow.bmp", {{"mine/arrow.bmp", kBlue}}},
        {"one name in two folders", nullptr, {{"a/logo.bmp", kRed}, {"b/logo.bmp", kBlue}, {"a/logo.bmp", kRed}}},
        {"repainted and chosen again", nullptr, {{"pics/logo2.bmp", kRed}, {"pics/logo2.bmp", kBlue}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.programsOwn) {
            res->writeTexture(c.programsOwn, kGreen);
            ASSERT_TRUE(res->find("", c.programsOwn));
        }
        for (const Choice& choice : c.choices) {
            SCOPED_TRACE(choice.path);
            const std::string path =
                res->write(std::string("../../pictures/") + choice.path, imagesamples::bmp24(imagesamples::solid(8, 8, choice.colour)));
            ASSERT_NO_FATAL_FAILURE(load(kSlot, path, "50", false));
            model->projectImages();
            const std::vector<uint32_t> picture = paint();
            size_t texels = 0;
            forEachTexel(kSlot, [&](uint32_t x, uint32_t y, bool inside, const d3dx::Vector2&) {
                if (!inside) return;
                ++texels;
                ASSERT_EQ(picture[y * kWidth + x], choice.colour) << x << ", " << y;
            });
            EXPECT_GT(texels, 50u);
            // Chosen again unchanged: the texture already loaded.
            simTexture* const loaded = tool().image(kSlot);
            model->loadProjectionImage(kSlot, path);
            EXPECT_EQ(tool().image(kSlot), loaded);
        }
    }
}

// The status line tells the last projection's outcome: after one that
// painted nothing (no slot shown), one that paints gives the tool's own text
// back.
TEST_F(ProjectionOnGl, AProjectionThatPaintsTakesBackTheWordOnOneThatDidNot) {
    testsupport::StatusLine status;
    tbToolState tools;
    tools.setView(&status);
    model->setToolState(&tools);
    tools.setTool(5);
    const std::string own = tbFindTool(5)->statusText;
    ASSERT_EQ(status.text, own);
    ASSERT_NO_FATAL_FAILURE(load(4, "50", false));
    model->toolSettings.projectionSlots[4].show = 0;
    model->projectImages();
    ASSERT_EQ(status.text.rfind("Perform Projection painted nothing", 0), 0u) << status.text;
    model->toolSettings.projectionSlots[4].show = 1;
    const std::vector<uint32_t> before = paint();
    model->projectImages();
    ASSERT_NE(paint(), before);
    EXPECT_EQ(status.text, own);
    model->setToolState(nullptr);
}

}  // namespace

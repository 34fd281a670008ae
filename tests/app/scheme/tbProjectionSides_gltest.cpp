// Which faces the projections paint, for the shape, the text and the
// projected image alike: one-sided only faces turned towards the
// projection, double-sided those turned away too, and never a face edge-on
// to it. The model has three faces, each in its own third of the paint
// texture: one facing up, one facing down and a fin facing +X. The shape is
// projected from the 3-D view's camera in the free perspective and in the
// fixed views (orthographic, looking along an axis) through an outline
// covering the whole view; the text and the image along the axes the fixed
// views look along.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_projectImage.h"
#include "app/scheme/tbGeometryTool_shape.h"
#include "app/scheme/tbGeometryTool_text.h"
#include "app/scheme/tbStoredShape.h"
#include "app/scheme/tbTextureMap.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simScene.h"
#include "platform/d3dx/d3dxMath.h"
#include "tests/app/scheme/editorOnGl.h"
#include "tests/app/scheme/mapSurface.h"
#include "tests/support/goldenImage.h"
#include "tests/support/imageSamples.h"

namespace {

using V3 = d3dx::Vector3;

constexpr uint32_t kGrey = 0xFF808080u, kRed = 0xFFFF0000u;
constexpr uint32_t kCell = 32, kWidth = 3 * kCell, kHeight = kCell;
constexpr float kInset = 4.0f;  // texels between a face's picture and its cell's border

enum Face { up, down, fin };
using Painted = std::array<bool, 3>;  // up, down, fin
const char* const kFaceNames[3] = {"up", "down", "fin"};

// A square of half-side 3 about `centre` in the plane spanned by `s` and
// `t`, facing `normal`, drawn into cell `cell` of the paint texture.
void addFace(std::vector<simVertex>& out, const V3& centre, const V3& s, const V3& t, const V3& normal, int cell) {
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const int k : {0, 1, 2, 0, 2, 3}) {
        simVertex v;
        v.position = centre + s * (3.0f * corners[k][0]) + t * (3.0f * corners[k][1]);
        v.normal = normal;
        const float side = float(kCell) - 2.0f * kInset;
        v.uv[0] = {(float(cell) * kCell + kInset + (corners[k][0] + 1.0f) / 2.0f * side) / float(kWidth),
                   (kInset + (corners[k][1] + 1.0f) / 2.0f * side) / float(kHeight)};
        out.push_back(v);
    }
    // Wound so that the face normal is `normal`.
    const size_t first = out.size() - 6;
    for (size_t tri = first; tri < out.size(); tri += 3) {
        V3 e1 = out[tri + 1].position - out[tri].position, e2 = out[tri + 2].position - out[tri].position, n;
        d3dx::Vec3Cross(&n, &e1, &e2);
        if (d3dx::Vec3Dot(&n, &normal) < 0.0f) std::swap(out[tri + 1], out[tri + 2]);
    }
}

class ProjectionSidesOnGl : public testsupport::ModelOnGl {
protected:
    void SetUp() override {
        ModelOnGl::SetUp();
        if (HasFatalFailure()) return;
        app->tools().setMainColour(simColour::fromARGB(kRed));
        app->tools().setSecondColour(simColour::fromARGB(kRed));
        build(0.0f);
    }

    // The three faces, the fin turned `finTurn` degrees about Y from facing
    // +X towards +Z.
    void build(float finTurn) {
        const float a = finTurn / 180.0f * 3.14159265f;
        std::vector<simVertex> vertices;
        addFace(vertices, {-5, 4, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, up);
        addFace(vertices, {5, -4, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, down);
        addFace(vertices, {0, 0, 0}, {-std::sin(a), 0, std::cos(a)}, {0, 1, 0}, {std::cos(a), 0, std::sin(a)}, fin);
        model = std::make_unique<tbGeometry>(nullptr);
        model->materials.push_back(std::make_unique<tbMaterial>(model.get(), 0));
        model->materials[0]->paintFlag = 1;
        model->vertices = vertices;
        model->buildTriangles();
        auto root = std::make_unique<tbGeometryObject>(model.get());
        auto part = std::make_unique<tbMeshPart>(root.get());
        part->material = model->materials[0].get();
        part->endVertex = uint32_t(model->vertices.size());
        for (const simVertex& v : model->vertices) part->box.growByPoint(v.position);
        part->box.update();
        root->box = part->box;
        root->meshParts.push_back(std::move(part));
        model->roots.push_back(std::move(root));
        auto map = std::make_unique<tbTextureMap>(model.get());
        ASSERT_TRUE(map->open(kWidth, kHeight, imagesamples::bmp24(imagesamples::solid(kWidth, kHeight, kGrey))));
        model->setTextureMap(std::move(map));
        model->stopwatch.setElapsed(5000.0);
    }

    tbCamera& viewCamera() {
        return *dynamic_cast<tbCamera*>(dynamic_cast<simScene*>(g_graphics->getScene())->getCamera(1));
    }

    // Grey again before the next case.
    void clearPaint() {
        model->getTextureMap()->writePixels({0, 0, int32_t(kWidth), int32_t(kHeight)},
                                            std::vector<uint32_t>(size_t(kWidth) * kHeight, kGrey));
    }
    // Which faces' pictures took paint, and the picture kept to look at.
    Painted paintedFaces(const std::string& name) {
        const std::vector<uint32_t> picture =
            testsupport::mapSurface(*model->getTextureMap(), model->getTextureMap()->getPaintSurface()).pixels;
        testsupport::writePicture(picture, kWidth, kHeight, "projectionSides_" + name + ".png");
        Painted out{};
        for (int f = 0; f < 3; ++f)
            for (uint32_t y = uint32_t(kInset) + 1; y < kHeight - uint32_t(kInset) - 1; ++y)
                for (uint32_t x = f * kCell + uint32_t(kInset) + 1; x < (f + 1) * kCell - uint32_t(kInset) - 1; ++x)
                    out[size_t(f)] = out[size_t(f)] || picture[size_t(y) * kWidth + x] != kGrey;
        return out;
    }
    static void expectPainted(const Painted& got, const Painted& expected, const std::string& what) {
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(got[size_t(f)], expected[size_t(f)]) << what << ": the " << kFaceNames[f] << " face";
    }
};

// One row per view or axis: the faces painted one-sided, then double-sided.
struct SidesCase {
    const char* name;
    uint32_t view;  // the camera's orientation mode, or the text's and image's slot
    Painted oneSided, doubleSided;
};

// Along the axes (the slot, as the text bar and the image bar number them):
// the faces painted are those a camera looking along the axis the other way
// round paints with the shape (+Y as Top, +X as Left).
const SidesCase kAxisCases[] = {
    {"+Y", 2, {true, false, false}, {true, true, false}},
    {"-Y", 3, {false, true, false}, {true, true, false}},
    {"+X", 0, {false, false, true}, {false, false, true}},
    {"-X", 1, {false, false, false}, {false, false, true}},
    {"+Z", 4, {false, false, false}, {false, false, false}},
};

// The perspective camera stands above the model on the +X side (its
// start); Top looks down, Bottom up, Left looks at the model's +X side,
// Front along Z, which shows all three faces edge-on.
TEST_F(ProjectionSidesOnGl, TheShapePaintsTheFacesTurnedTowardsTheView) {
    const V3 start = viewCamera().getPosition();
    ASSERT_GT(start.y, 4.0f);
    ASSERT_GT(start.x, 0.0f);
    const SidesCase cases[] = {
        {"Perspective", 0, {true, false, true}, {true, true, true}},
        {"Top", 3, {true, false, false}, {true, true, false}},
        {"Bottom", 4, {false, true, false}, {true, true, false}},
        {"Left", 5, {false, false, true}, {false, false, true}},
        {"Front", 1, {false, false, false}, {false, false, false}},
    };
    // One outline triangle over the whole view and beyond: every face the
    // view shows lies under it whole.
    tbStoredShape outline;
    for (const d3dx::Vector2& p : {d3dx::Vector2{-10, -10}, {2000, -10}, {-10, 2000}}) {
        tbShapePoint point;
        point.position = p;
        outline.points.push_back(point);
    }
    for (const SidesCase& c : cases) {
        viewCamera().setOrientationMode(c.view);
        for (const bool doubleSided : {false, true}) {
            const std::string what = std::string("shape_") + c.name + (doubleSided ? "_doubleSided" : "_oneSided");
            clearPaint();
            model->toolSettings.shapeDoubleSided = doubleSided ? 1 : 0;
            model->shapeTool().restore(&outline);
            model->applyShape3D(simColour::fromARGB(kRed), simColour::fromARGB(kRed), false, 0);
            expectPainted(paintedFaces(what), doubleSided ? c.doubleSided : c.oneSided, what);
        }
    }
    viewCamera().setOrientationMode(0);
}

// The text along each axis through a plane over all three faces; then
// along +Z over a fin turned a little off edge-on, either side of the cut:
// 4 degrees is edge-on and takes nothing, 8 degrees takes paint on the side
// it turns to the text.
TEST_F(ProjectionSidesOnGl, TheTextPaintsTheFacesTurnedTowardsItsAxis) {
    // The text projected from each of the plane's places along x in turn,
    // onto the same paint.
    const auto project = [this](const SidesCase& c, const std::vector<float>& placesAlongX) {
        tbGeometryTool_text& text = model->textTool();
        text.setText("TEXT");
        text.plane(c.view).scale = {9, 9, 9};
        model->toolSettings.textListSelection = c.view;
        for (const bool doubleSided : {false, true}) {
            const std::string what = std::string("text_") + c.name + (doubleSided ? "_doubleSided" : "_oneSided");
            clearPaint();
            model->toolSettings.textSided = doubleSided ? 1 : 0;
            for (const float x : placesAlongX) {
                text.plane(c.view).position = {x, 0, 0};
                model->projectText();
            }
            expectPainted(paintedFaces(what), doubleSided ? c.doubleSided : c.oneSided, what);
        }
    };
    for (const SidesCase& c : kAxisCases) project(c, {0.0f});

    const struct {
        float turn;
        SidesCase along;
    } turnedFins[] = {
        {4.0f, {"+Z_fin4", 4, {false, false, false}, {false, false, false}}},
        {-4.0f, {"+Z_fin-4", 4, {false, false, false}, {false, false, false}}},
        {8.0f, {"+Z_fin8", 4, {false, false, true}, {false, false, true}}},
        {-8.0f, {"+Z_fin-8", 4, {false, false, false}, {false, false, true}}},
    };
    // Seen along Z the fin is a sliver at x = 0, which a gap between letters
    // could miss: the text passes over it in steps much finer than a letter.
    std::vector<float> sweep;
    for (float x = -4.5f; x <= 4.5f; x += 0.25f) sweep.push_back(x);
    for (const auto& f : turnedFins) {
        build(f.turn);
        project(f.along, sweep);
    }
}

// A red image along each axis, with a threshold beyond a right angle: the
// threshold reaches every face, the sides still decide, and edge-on faces
// stay unpainted.
TEST_F(ProjectionSidesOnGl, TheImagePaintsTheFacesTurnedTowardsItsAxis) {
    const std::string image = documents.path() + "/red.bmp";
    {
        const std::vector<uint8_t> bytes = imagesamples::bmp24(imagesamples::solid(8, 8, kRed));
        std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    tbGeometryTool_projectImage& tool = model->projectImageTool();
    for (const SidesCase& c : kAxisCases) {
        for (int slot = 0; slot < tbGeometryTool_projectImage::kSlots; ++slot)
            model->toolSettings.projectionSlots[size_t(slot)].show = slot == int(c.view) ? 1 : 0;
        model->loadProjectionImage(int32_t(c.view), image);
        ASSERT_NE(tool.image(int(c.view)), nullptr);
        tool.gizmo(int(c.view)).setScale({9, 9, 9});
        tbProjectionSlotSettings& settings = model->toolSettings.projectionSlots[c.view];
        settings.threshold = 120;
        for (const bool doubleSided : {false, true}) {
            const std::string what = std::string("image_") + c.name + (doubleSided ? "_doubleSided" : "_oneSided");
            clearPaint();
            settings.doubleSided = doubleSided ? 1 : 0;
            model->projectImages();
            expectPainted(paintedFaces(what), doubleSided ? c.doubleSided : c.oneSided, what);
        }
    }
}

}  // namespace

// Every projector paints so that what it paints reads the right way round,
// neither mirrored nor upside down, seen from the camera on its side of the
// model: +X from Left, -X from Right, +Y from Top, -Y from Bottom, +Z from
// Front, -Z from Back. A text ("FR7") and a picture of four coloured
// quadrants are projected, one slot at a time, onto a cube with a face
// square to each axis; the painted texels are read back through the face's
// texture coordinates and compared with the text texture and the picture
// as that camera sees them: their left on the camera's left, their top at
// the camera's top. The preview's plane puts the image's top left corner
// at the camera's top left as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_projectImage.h"
#include "app/scheme/tbGeometryTool_text.h"
#include "app/scheme/tbImageProjection.h"
#include "app/scheme/tbTextureMap.h"
#include "app/scheme/tbToolSettings.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simTexture.h"
#include "platform/d3dx/d3dxMath.h"
#include "platform/gfx/device.h"
#include "tests/app/scheme/axisCube.h"
#include "tests/app/scheme/editorOnGl.h"
#include "tests/app/scheme/mapSurface.h"
#include "tests/app/scheme/onePartModel.h"
#include "tests/app/scheme/slotCameras.h"
#include "tests/support/goldenImage.h"
#include "tests/support/imageSamples.h"

namespace {

using V3 = d3dx::Vector3;

constexpr uint32_t kGrey = 0xFF808080u, kRed = 0xFFFF0000u;
// The picture's quadrants: top left, top right, bottom left, bottom right.
constexpr uint32_t kQuadrants[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
// Large faces, so the text's strokes span several texels.
const testsupport::AxisCube kCube{128, 4.0f};

// Which way a camera looks at the model: its view's right and up, and the
// side of the model it stands on, in model space.
struct CameraFrame {
    V3 right, up, side;
};

using schemetest::kSlots;
using schemetest::SlotCase;

// What a texel shows: the projected thing's ink or colour (>= 0), its
// background (-1), or something between that neither side counts (-2).
constexpr int kBackground = -1, kUnclear = -2;

class SlotOrientationOnGl : public testsupport::ModelOnGl {
protected:
    void SetUp() override {
        ModelOnGl::SetUp();
        if (HasFatalFailure()) return;
        app->tools().setMainColour(simColour::fromARGB(kRed));
        model->materials.push_back(std::make_unique<tbMaterial>(model.get(), 0));
        model->materials[0]->paintFlag = 1;
        model->vertices = kCube.vertices();
        testsupport::finishAsOnePart(*model);
        auto map = std::make_unique<tbTextureMap>(model.get());
        ASSERT_TRUE(map->open(kCube.width(), kCube.height(),
                              imagesamples::bmp24(imagesamples::solid(kCube.width(), kCube.height(), kGrey))));
        model->setTextureMap(std::move(map));
    }
    void TearDown() override {
        viewCamera().setOrientationMode(0);
        ModelOnGl::TearDown();
    }

    tbCamera& viewCamera() {
        return *dynamic_cast<tbCamera*>(dynamic_cast<simScene*>(g_graphics->getScene())->getCamera(1));
    }
    CameraFrame frameOf(uint32_t mode) {
        viewCamera().setOrientationMode(mode);
        const d3dx::Matrix& v = viewCamera().getViewMatrix();
        return {{v._11, v._21, v._31}, {v._12, v._22, v._32}, {v._13, v._23, v._33}};
    }
    std::vector<uint32_t> paint() {
        return testsupport::mapSurface(*model->getTextureMap(), model->getTextureMap()->getPaintSurface()).pixels;
    }
    void clearPaint() {
        model->getTextureMap()->writePixels({0, 0, int32_t(kCube.width()), int32_t(kCube.height())},
                                            std::vector<uint32_t>(size_t(kCube.width()) * kCube.height(), kGrey));
    }
    std::vector<uint32_t> textTexture() {
        gfx::Device* d = g_graphics->getRenderer()->getDevice();
        gfx::SurfaceHandle level;
        EXPECT_EQ(d->GetSurfaceLevel(model->textTool().getTextTexture()->getTexture(), 0, &level), gfx::D3D_OK);
        std::vector<uint32_t> out;
        const int32_t side = int32_t(tbGeometryTool_text::kSurfaceSize);
        EXPECT_TRUE(model->getTextureMap()->readPixels(level, {0, 0, side, side}, out));
        d->Release(level);
        return out;
    }
};

// The texels of face f's picture (one texel inside its border) that show
// something clear, against what the camera should see at that point of the
// face: `expected` takes the picture coordinate there (0..1, x to the
// camera's right, y down its view) and `got` the texel. Returns the share
// that agree and the number compared.
template <class Expected, class Got>
std::pair<double, size_t> agreement(const std::vector<uint32_t>& picture, int f, const CameraFrame& camera,
                                    const Expected& expected, const Got& got) {
    const testsupport::AxisCube::Face face = testsupport::AxisCube::face(f);
    const d3dx::Vector2 lo = kCube.texel(f, -1, -1), hi = kCube.texel(f, 1, 1);
    size_t compared = 0, agreed = 0;
    for (uint32_t y = uint32_t(lo.y) + 1; y + 1 < uint32_t(hi.y); ++y)
        for (uint32_t x = uint32_t(lo.x) + 1; x + 1 < uint32_t(hi.x); ++x) {
            const float a = (float(x) + 0.5f - lo.x) / (hi.x - lo.x) * 2 - 1;
            const float b = (float(y) + 0.5f - lo.y) / (hi.y - lo.y) * 2 - 1;
            const V3 offset = face.at(a, b) - face.normal;
            const d3dx::Vector2 seen{0.5f + d3dx::Vec3Dot(&offset, &camera.right) / 2.0f,
                                     0.5f - d3dx::Vec3Dot(&offset, &camera.up) / 2.0f};
            const int want = expected(seen), have = got(picture[size_t(y) * kCube.width() + x]);
            if (want == kUnclear || have == kUnclear) continue;
            ++compared;
            agreed += want == have;
        }
    return {compared ? double(agreed) / double(compared) : 0.0, compared};
}

// The image's first corner (its top left) and third (bottom right) in the
// preview's plane, as the camera sees them.
void expectTopLeftFirst(const V3 corners[4], const V3& centre, const CameraFrame& camera) {
    const V3 first = corners[0] - centre, third = corners[2] - centre;
    EXPECT_LT(d3dx::Vec3Dot(&first, &camera.right), -0.5f) << "the plane's top left corner is not on the left";
    EXPECT_GT(d3dx::Vec3Dot(&first, &camera.up), 0.5f) << "the plane's top left corner is not at the top";
    EXPECT_GT(d3dx::Vec3Dot(&third, &camera.right), 0.5f);
    EXPECT_LT(d3dx::Vec3Dot(&third, &camera.up), -0.5f);
}

TEST_F(SlotOrientationOnGl, TextAndImagesReadTheRightWayRoundFromEachSlotsCamera) {
    tbGeometryTool_text& text = model->textTool();
    text.setText("FR7");
    ASSERT_TRUE(text.hasFont());
    const std::vector<uint32_t> letters = textTexture();
    const std::string imagePath = documents.path() + "/quadrants.bmp";
    {
        d3dx::Bitmap image(8, 8);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) image.pixels[y * 8 + x] = kQuadrants[(y >= 4) * 2 + (x >= 4)];
        const std::vector<uint8_t> bytes = imagesamples::bmp24(image);
        std::ofstream(imagePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    tbGeometryTool_projectImage& images = model->projectImageTool();

    const auto textSeen = [&letters](const d3dx::Vector2& at) {
        const uint32_t side = tbGeometryTool_text::kSurfaceSize;
        const uint32_t x = std::min(uint32_t(at.x * float(side)), side - 1);
        const uint32_t y = std::min(uint32_t(at.y * float(side)), side - 1);
        const uint32_t alpha = letters[size_t(y) * side + x] >> 24;
        return alpha > 0xC0 ? 0 : alpha < 0x40 ? kBackground : kUnclear;
    };
    const auto textPainted = [](uint32_t p) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
        return p == kGrey ? kBackground : r > 0xC0 && g < 0x60 ? 0 : kUnclear;
    };
    // Away from the borders between quadrants and from the picture's edges,
    // where the sampler blends.
    const auto imageSeen = [](const d3dx::Vector2& at) {
        for (const float c : {at.x, at.y})
            if (std::fabs(c - 0.5f) < 0.1f || c < 0.1f || c > 0.9f) return kUnclear;
        return (at.y > 0.5f) * 2 + (at.x > 0.5f);
    };
    const auto imagePainted = [](uint32_t p) {
        for (int q = 0; q < 4; ++q)
            if (p == kQuadrants[q]) return q;
        return kUnclear;
    };

    for (const SlotCase& c : kSlots) {
        const CameraFrame camera = frameOf(c.camera);
        const V3& axis = tbImageProjection::slotDirection(c.slot);
        // The camera stands on the slot's side of the model.
        ASSERT_GT(d3dx::Vec3Dot(&camera.side, &axis), 0.99f) << c.name;
        for (const bool isText : {true, false}) {
            const std::string what = std::string(c.name) + (isText ? " text" : " image");
            SCOPED_TRACE(what);
            clearPaint();
            V3 corners[4];
            if (isText) {
                text.plane(uint32_t(c.slot)).position = {0, 0, 0};
                text.plane(uint32_t(c.slot)).scale = {1, 1, 1};
                model->toolSettings.textListSelection = uint32_t(c.slot);
                model->projectText();
                const tbProjection projection = text.projectionFor(uint32_t(c.slot));
                const d3dx::Vector2 imageCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int i = 0; i < 4; ++i) corners[i] = tbImageProjection::planePoint(projection, imageCorners[i]);
                expectTopLeftFirst(corners, projection.position, camera);
            } else {
                for (int slot = 0; slot < tbGeometryTool_projectImage::kSlots; ++slot)
                    model->toolSettings.projectionSlots[size_t(slot)].show = slot == c.slot ? 1 : 0;
                model->loadProjectionImage(c.slot, imagePath);
                ASSERT_NE(images.image(c.slot), nullptr);
                images.gizmo(c.slot).setScale({1, 1, 1});
                model->toolSettings.projectionSlots[size_t(c.slot)].threshold = 50;
                model->projectImages();
                tbGeometryTool_projectImage::planeCorners(c.slot, images.positions[size_t(c.slot)],
                                                          images.sizes[size_t(c.slot)],
                                                          images.rotations[size_t(c.slot)], corners);
                expectTopLeftFirst(corners, images.positions[size_t(c.slot)], camera);
            }
            const std::vector<uint32_t> picture = paint();
            testsupport::writePicture(picture, kCube.width(), kCube.height(),
                                      "slotOrientation_" + std::to_string(c.slot) + (isText ? "_text" : "_image") +
                                          ".png");
            const auto [share, compared] = isText ? agreement(picture, c.slot, camera, textSeen, textPainted)
                                                  : agreement(picture, c.slot, camera, imageSeen, imagePainted);
            EXPECT_GT(compared, 4000u);
            EXPECT_GT(share, 0.97) << "mirrored or upside down";
        }
    }
}

}  // namespace

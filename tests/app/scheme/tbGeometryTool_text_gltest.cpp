// The text tool on the OpenGL device: the text texture holds the text
// stretched over it whatever the text's length and the paint texture's
// size; projecting in the 3-D view and applying in the texture view paint
// the text across the paint texture's own size (not a 1024 square's); an
// empty text paints nothing; one undo takes an application back; the text
// survives a lost device; the texture view's rectangle keeps the project
// file's half-extents; a new text's planes start on the shown parts; the
// status line tells the last projection's outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbErrorBox.h"
#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryRender.h"
#include "app/scheme/tbGeometryTool_text.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/scheme/tbProjectFile.h"
#include "app/scheme/tbTextureMap.h"
#include "app/shell/tbApplication.h"
#include "app/shell/tbMouseGate.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsPicking.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simCamera.h"
#include "engine/graphics/simEngineLinks.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simWindow.h"
#include "platform/d3dx/d3dxImage.h"
#include "platform/d3dx/d3dxMath.h"
#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/eglContext.h"
#include "platform/win/virtualDesktop.h"
#include "app/shell/tbToolStateView.h"
#include "tests/app/scheme/axisCube.h"
#include "tests/app/scheme/editorOnGl.h"
#include "tests/app/scheme/mapSurface.h"
#include "tests/app/scheme/onePartModel.h"
#include "tests/app/scheme/statusLine.h"
#include "tests/support/goldenImage.h"
#include "tests/support/imageSamples.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080u, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

// The rectangle around the pixels that `keep` selects; empty (right <= left)
// when none does.
struct Box {
    int32_t left = 1 << 30, top = 1 << 30, right = 0, bottom = 0;
    size_t count = 0;
};
template <class Keep>
Box boxOf(const std::vector<uint32_t>& pixels, uint32_t width, Keep keep) {
    Box b;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!keep(pixels[i])) continue;
        const int32_t x = int32_t(i % width), y = int32_t(i / width);
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + 1);
        b.bottom = std::max(b.bottom, y + 1);
        ++b.count;
    }
    return b;
}

class TextOnGl : public testsupport::ModelOnGl {
protected:
    void SetUp() override {
        ModelOnGl::SetUp();
        if (HasFatalFailure()) return;
        app->tools().setMainColour(simColour::fromARGB(kRed));
        app->tools().setSecondColour(simColour::fromARGB(kBlue));
    }

    // A square of 8 x 8 cells in the plane x = 0 over y, z = -1..1, facing
    // +X, its texture coordinates across the whole texture: u = (1 - z) / 2,
    // v = (1 - y) / 2, on a grey paint texture `size` texels square.
    void build(uint32_t size) {
        model->materials.push_back(std::make_unique<tbMaterial>(model.get(), 0));
        model->materials[0]->paintFlag = 1;
        constexpr int kCells = 8;
        const float step = 2.0f / float(kCells);
        auto vertex = [](float y, float z) {
            simVertex v;
            v.position = {0.0f, y, z};
            v.normal = {1.0f, 0.0f, 0.0f};
            v.uv[0] = {(1.0f - z) / 2.0f, (1.0f - y) / 2.0f};
            return v;
        };
        for (int row = 0; row < kCells; ++row)
            for (int col = 0; col < kCells; ++col) {
                const float y0 = -1.0f + step * float(row), z0 = -1.0f + step * float(col);
                const float y1 = y0 + step, z1 = z0 + step;
                // Wound so that the face normal is +X.
                for (auto [y, z] : {std::pair{y0, z0}, {y1, z0}, {y1, z1}, {y0, z0}, {y1, z1}, {y0, z1}})
                    model->vertices.push_back(vertex(y, z));
            }
        testsupport::finishAsOnePart(*model);
        auto map = std::make_unique<tbTextureMap>(model.get());
        ASSERT_TRUE(map->open(size, size, imagesamples::bmp24(imagesamples::solid(size, size, kGrey))));
        model->setTextureMap(std::move(map));
        for (const auto& t : model->triangles) ASSERT_GT(t->faceNormal.x, 0.99f);
    }

    using StatusLine = testsupport::StatusLine;

    tbTextureMap& map() { return *model->getTextureMap(); }
    tbGeometryTool_text& text() { return model->textTool(); }
    std::vector<uint32_t> paint() { return testsupport::mapSurface(map(), map().getPaintSurface()).pixels; }
    // The text texture's pixels (alpha kept).
    std::vector<uint32_t> textTexture() {
        gfx::Device* d = g_graphics->getRenderer()->getDevice();
        gfx::SurfaceHandle level;
        EXPECT_EQ(d->GetSurfaceLevel(text().getTextTexture()->getTexture(), 0, &level), gfx::D3D_OK);
        std::vector<uint32_t> out;
        const uint32_t side = tbGeometryTool_text::kSurfaceSize;
        EXPECT_TRUE(map().readPixels(level, {0, 0, int32_t(side), int32_t(side)}, out));
        d->Release(level);
        return out;
    }
    static bool inked(uint32_t argb) { return (argb >> 24) > 0x80; }
    // Saves a picture beside the test for looking at.
    static void keep(const std::vector<uint32_t>& pixels, uint32_t side, const std::string& name) {
        std::vector<uint32_t> opaque = pixels;
        for (uint32_t& p : opaque) p = (p >> 24) == 0 ? 0xFF000000u : (p | 0xFF000000u);
        testsupport::writePicture(opaque, side, side, "text_" + name + ".png");
    }
};

// Short and long texts fill the whole text texture but for its one-pixel
// border, white on transparent (a line too wide for the work surface drawn
// smaller rather than cut), also beside a paint texture smaller than
// the text's work surface (a borrowed depth surface of that size would clip
// the drawing to it); the thumbnail shows it; bold draws heavier strokes
// than regular.
TEST_F(TextOnGl, TheTextFillsTheTextTextureWhateverItsLength) {
    build(512);
    const uint32_t side = tbGeometryTool_text::kSurfaceSize;
    for (const std::string& line : {std::string("W"), std::string("TEXT"), std::string("A rather long line of text")}) {
        SCOPED_TRACE(line);
        text().setText(line);
        ASSERT_TRUE(text().hasFont());
        const std::vector<uint32_t> pixels = textTexture();
        keep(pixels, side, "texture_" + std::to_string(line.size()));
        const Box ink = boxOf(pixels, side, inked);
        // The measured cell holds the line's spacing and a trailing space.
        EXPECT_LT(ink.left, 60);
        EXPECT_GT(ink.right, int32_t(side) * 7 / 10);
        EXPECT_LT(ink.top, 260);
        EXPECT_GT(ink.bottom, int32_t(side) * 3 / 4);
        // Ink is white; the border and the background stay transparent.
        EXPECT_EQ(pixels[size_t(ink.top) * side + size_t(ink.left)] & 0x00FFFFFFu, 0x00FFFFFFu);
        EXPECT_TRUE(std::none_of(pixels.begin(), pixels.begin() + side, inked));
    }
    // The long line is wider than the paint texture and, drawn smaller, still
    // fits the work surface whole.
    EXPECT_GT(text().getTextExtent().x, 0.5f);
    EXPECT_LE(text().getTextExtent().x, 1.0f);
    EXPECT_LT(text().getTextExtent().y, 120.0f / 1024.0f);

    // The bar's thumbnail: the text white on black, filling the picture.
    std::vector<uint32_t> thumbnail;
    text().setThumbnailSink([&thumbnail](const std::vector<uint32_t>& pixels) { thumbnail = pixels; });
    text().setText("TEXT");
    ASSERT_EQ(thumbnail.size(), size_t(tbGeometryTool_text::kThumbnailWidth) * tbGeometryTool_text::kThumbnailHeight);
    const Box white = boxOf(thumbnail, tbGeometryTool_text::kThumbnailWidth,
                            [](uint32_t p) { return (p & 0xFFu) > 0xC0u; });
    EXPECT_LT(white.left, 10);
    EXPECT_GT(white.right, 110);
    EXPECT_EQ(thumbnail[0], 0xFF000000u);
    const size_t regular = boxOf(textTexture(), side, inked).count;
    text().setFont("Arial", true, false);
    EXPECT_TRUE(text().isBold());
    EXPECT_GT(boxOf(textTexture(), side, inked).count, regular + regular / 10);
}

// An empty text leaves the texture transparent and paints nothing, in
// either view.
TEST_F(TextOnGl, AnEmptyTextPaintsNothing) {
    build(64);
    text().setText("");
    EXPECT_EQ(boxOf(textTexture(), tbGeometryTool_text::kSurfaceSize, inked).count, 0u);
    const std::vector<uint32_t> before = paint();
    model->projectText();
    model->applyTextInTextureView();
    EXPECT_EQ(paint(), before);
}

// The text lands across the paint texture's own size in both views: on 512
// and 2048 square textures the painted red spreads from near one edge to
// near the other, and one undo gives back the grey picture exactly.
TEST_F(TextOnGl, AppliedTextCoversThePaintTextureAtItsOwnSizeAndUndoes) {
    const struct {
        uint32_t size;
        bool textureView;
    } cases[] = {{512, false}, {512, true}, {2048, false}, {2048, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.textureView ? " texture view" : " 3-D view"));
        model = std::make_unique<tbGeometry>(nullptr);
        build(c.size);
        const std::vector<uint32_t> before = paint();
        if (c.textureView) {
            // The rectangle at its start is the texture.
            model->applyTextInTextureView();
        } else {
            // The +X plane over the whole square.
            text().plane(0).scale = {1.0f, 1.0f, 1.0f};
            model->projectText();
        }
        const std::vector<uint32_t> after = paint();
        keep(after, c.size, std::to_string(c.size) + (c.textureView ? "_texture" : "_3d"));
        const Box red = boxOf(after, c.size, [](uint32_t p) { return p == kRed; });
        const int32_t s = int32_t(c.size);
        EXPECT_GT(red.count, size_t(c.size) * c.size / 20);
        EXPECT_LT(red.left, s / 10);
        EXPECT_GT(red.right, s - s / 5);
        EXPECT_LT(red.top, s / 3);
        EXPECT_GT(red.bottom, s - s / 3);
        // Only grey and shades between grey and red.
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint32_t p) { return (p & 0xFFu) <= 0x80u; }));
        model->getUndo().push();
        model->getUndo().undo();
        EXPECT_EQ(paint(), before);
    }
}

// The first text, at the placement's start (the texture's centre,
// half-extents 0.5),
// lies on the texture whole: the texture view's rectangle is the texture's
// square, and the applied text's ink is the text texture's ink at the paint
// texture's size, nowhere cut off by the texture's edges.
TEST_F(TextOnGl, TheFirstTextFitsOnTheTexture) {
    constexpr uint32_t kSide = 256;
    build(kSide);
    const std::array<d3dx::Vector2, 4> corners = text().textureViewCorners();
    const d3dx::Vector2 square[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[size_t(i)].x, square[i].x, 1e-6f) << i;
        EXPECT_NEAR(corners[size_t(i)].y, square[i].y, 1e-6f) << i;
    }
    const Box ink = boxOf(textTexture(), tbGeometryTool_text::kSurfaceSize, inked);
    model->applyTextInTextureView();
    const Box red = boxOf(paint(), kSide, [](uint32_t p) { return (p & 0xFFu) < 0x60u && (p >> 16 & 0xFFu) > 0xA0u; });
    const float toPaint = float(kSide) / float(tbGeometryTool_text::kSurfaceSize);
    EXPECT_NEAR(float(red.left), float(ink.left) * toPaint, 3.0f);
    EXPECT_NEAR(float(red.right), float(ink.right) * toPaint, 3.0f);
    EXPECT_NEAR(float(red.top), float(ink.top) * toPaint, 3.0f);
    EXPECT_NEAR(float(red.bottom), float(ink.bottom) * toPaint, 3.0f);
}

// The gradient runs from the main to the second colour along the chosen
// direction: horizontal puts red at the text's start and blue at its end.
TEST_F(TextOnGl, AGradientRunsAlongTheChosenDirection) {
    build(256);
    model->toolSettings.textColourMode = 1;
    model->toolSettings.textGradientDirection = 0;
    model->applyTextInTextureView();
    const std::vector<uint32_t> after = paint();
    keep(after, 256, "gradient");
    auto reddish = [](uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x60; };
    auto bluish = [](uint32_t p) { return (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x60; };
    const Box red = boxOf(after, 256, reddish), blue = boxOf(after, 256, bluish);
    ASSERT_GT(red.count, 0u);
    ASSERT_GT(blue.count, 0u);
    EXPECT_LT(red.right, 128);
    EXPECT_GT(blue.left, 128);
}

// After a lost and restored device the text texture holds the same text.
TEST_F(TextOnGl, TheTextComesBackAfterALostDevice) {
    build(64);
    text().setText("Lost");
    const std::vector<uint32_t> before = textTexture();
    g_graphics->getRenderer()->getDevice()->SimulateDeviceLoss();
    g_graphics->getRenderer()->getState()->setValid(false);
    ASSERT_TRUE(g_graphics->getRenderer()->handleLostDevice());
    EXPECT_EQ(text().getText(), "Lost");
    EXPECT_EQ(textTexture(), before);
}

// The reset puts every plane at the origin with scale 10, the rectangle at
// the texture's centre with half-extents 0.5, and "TEXT" in "Arial".
TEST_F(TextOnGl, TheResetPutsEverythingBack) {
    build(64);
    text().plane(3).position = {1, 2, 3};
    text().placement().rotation = {0, 0, 1};
    text().placement().scale = {2, 3, 1};
    text().setFont("Liberation Serif", true, true);
    text().setText("Other");
    text().reset();
    for (uint32_t axis = 0; axis < 6; ++axis) {
        EXPECT_EQ(text().plane(axis).position, d3dx::Vector3(0, 0, 0));
        EXPECT_EQ(text().plane(axis).scale, d3dx::Vector3(10, 10, 10));
    }
    EXPECT_EQ(text().placement().position, d3dx::Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(text().placement().rotation, d3dx::Vector3(0, 0, 0));
    EXPECT_EQ(text().placement().scale, d3dx::Vector3(0.5f, 0.5f, 1));
    EXPECT_EQ(text().getText(), "TEXT");
    EXPECT_EQ(text().getFontName(), "Arial");
    EXPECT_FALSE(text().isBold());
    EXPECT_FALSE(text().isItalic());
}

// The project file keeps the text, the font and every placement; a model
// saved before the text tool was ever made opens with the tool's defaults.
TEST_F(TextOnGl, TheProjectFileKeepsTheTextAndItsPlacements) {
    build(64);
    tbFileGeometry untouched;
    ASSERT_TRUE(model->save(untouched));
    text().setFont("Arial", true, true);
    text().setText("Saved");
    text().plane(4).position = {1, 2, 3};
    text().plane(4).scale = {4, 5, 6};
    text().plane(5).scale = {4, 5, 6};
    // Moved and enlarged in the texture view, as the gizmo leaves it.
    text().placement().gizmo->setPosition({0.3f, 0.7f, 0});
    text().placement().gizmo->setScale({1.5f, 2, 1});
    text().placement().rotation = {0, 0, 0.5f};
    tbFileGeometry stored;
    ASSERT_TRUE(model->save(stored));
    // The planes' extents signed as their projections take them: +Z counts
    // across along +x, -Z along -x.
    EXPECT_EQ(stored.settings.textProjection.extents[4], d3dx::Vector2(4, 5));
    EXPECT_EQ(stored.settings.textProjection.extents[5], d3dx::Vector2(-4, 5));

    tbGeometry opened(nullptr);
    ASSERT_TRUE(opened.open(stored, 1));
    tbGeometryTool_text& back = opened.textTool();
    EXPECT_EQ(back.getText(), "Saved");
    EXPECT_TRUE(back.isBold());
    EXPECT_TRUE(back.isItalic());
    EXPECT_EQ(back.plane(4).position, d3dx::Vector3(1, 2, 3));
    EXPECT_EQ(back.plane(4).scale, d3dx::Vector3(4, 5, 6));
    EXPECT_EQ(back.plane(0).scale, d3dx::Vector3(10, 10, 10));
    EXPECT_EQ(back.placement().rotation, d3dx::Vector3(0, 0, 0.5f));
    EXPECT_EQ(back.placement().position, d3dx::Vector3(0.3f, 0.7f, 0));
    EXPECT_EQ(back.placement().scale, d3dx::Vector3(1.5f, 2, 1));
    EXPECT_EQ(back.placement().gizmo->getScale(), d3dx::Vector3(1.5f, 2, 1));

    tbGeometry fresh(nullptr);
    ASSERT_TRUE(fresh.open(untouched, 1));
    EXPECT_EQ(fresh.textTool().getText(), "TEXT");
    EXPECT_EQ(fresh.textTool().plane(4).scale, d3dx::Vector3(10, 10, 10));
    EXPECT_EQ(fresh.textTool().placement().scale, d3dx::Vector3(0.5f, 0.5f, 1));
}

// The project file keeps the texture view's rectangle as its half-extents,
// as every writer of the format has: a file holding a rectangle of
// half-extents (0.25, 0.125) about the texture's centre opens with the
// rectangle from 0.25 to 0.75 across and 0.375 to 0.625 down.
TEST_F(TextOnGl, AStoredTextRectangleOpensAtItsHalfExtents) {
    build(64);
    tbProjectFileData file;
    file.modelName = "plate";
    ASSERT_TRUE(model->save(file.geometry));
    file.geometry.settings.text = "Half";
    file.geometry.settings.fontName = "Arial";
    file.geometry.settings.textPosition = {0.5f, 0.5f, 0};
    file.geometry.settings.textScale = {0.25f, 0.125f, 1};
    const std::vector<uint8_t> bytes = writeProjectFile(file);
    tbProjectFileData read;
    std::string error;
    ASSERT_TRUE(readProjectFile(bytes.data(), bytes.size(), file.geometry.settings.cameras.size(), read, error))
        << error;

    tbGeometry opened(nullptr);
    ASSERT_TRUE(opened.open(read.geometry, 1));
    const std::array<d3dx::Vector2, 4> corners = opened.textTool().textureViewCorners();
    const d3dx::Vector2 expected[4] = {{0.25f, 0.625f}, {0.75f, 0.625f}, {0.75f, 0.375f}, {0.25f, 0.375f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[size_t(i)].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(corners[size_t(i)].y, expected[i].y, 1e-6f) << i;
    }
}

// The texture view's preview shows the text where the application will
// paint it, over the texture's square; only the manipulator of the view in
// use (and of the bar's axis in the 3-D view) is shown.
TEST_F(TextOnGl, ThePreviewsShowTheTextAndOnlyTheManipulatorInUse) {
    build(64);
    model->toolSettings.textListSelection = 3;
    simRenderer& r = *g_graphics->getRenderer();
    const simWindow* window = g_graphics->getWindow();
    const uint32_t width = uint32_t(window->getBackBufferWidth()), height = uint32_t(window->getBackBufferHeight());
    auto frame = [&](int32_t viewMode) {
        tbGeometryFrame f;
        f.tool = 6;
        f.viewMode = viewMode;
        r.beginScene(true, true, false);
        model->getRender().render(f);
        std::vector<uint32_t> out(size_t(width) * height, 0);
        gfx::D3DLOCKED_RECT locked{};
        EXPECT_EQ(r.getDevice()->LockRect(r.getBackBuffer(), &locked, nullptr, gfx::D3DLOCK_READONLY), gfx::D3D_OK);
        for (uint32_t y = 0; locked.pBits && y < height; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.Pitch),
                        width, &out[size_t(y) * width]);
        r.getDevice()->UnlockRect(r.getBackBuffer());
        r.endScene(false, nullptr);
        for (uint32_t& p : out) p |= 0xFF000000u;
        return out;
    };

    const std::vector<uint32_t> shown = frame(1);
    testsupport::writePicture(shown, width, height, "text_preview_texture_view.png");
    d3dx::Vector2 a, b;
    ASSERT_TRUE(utils::worldToScreen2D({0, 0, 0}, &a));
    ASSERT_TRUE(utils::worldToScreen2D({1, 1, 0}, &b));
    const Box red = boxOf(shown, width, [](uint32_t p) { return p == kRed; });
    ASSERT_GT(red.count, 0u);
    const float squareWidth = std::fabs(b.x - a.x);
    EXPECT_LT(float(red.left), std::min(a.x, b.x) + squareWidth * 0.1f);
    EXPECT_GT(float(red.right), std::max(a.x, b.x) - squareWidth * 0.2f);
    EXPECT_TRUE(text().placement().gizmo->visible);
    for (uint32_t axis = 0; axis < 6; ++axis) EXPECT_FALSE(text().plane(axis).gizmo->visible) << axis;

    testsupport::writePicture(frame(0), width, height, "text_preview_3d_view.png");
    EXPECT_FALSE(text().placement().gizmo->visible);
    for (uint32_t axis = 0; axis < 6; ++axis) EXPECT_EQ(text().plane(axis).gizmo->visible != 0, axis == 3) << axis;
}

// A model whose origin lies well below it, as an aircraft's lies at wheel
// level: a new text's six planes start on its surface, each where its axis
// through the middle of the model's box meets the face turned towards it,
// so "Project text" there paints at once; the reset puts them there again.
// A plane moved off the model paints nothing, and the status line says why.
TEST_F(TextOnGl, ANewTextStartsOnTheModelAndAProjectionOffItSaysWhy) {
    const testsupport::AxisCube cube{32, 2.0f};
    const d3dx::Vector3 middle{0.0f, 40.0f, 0.0f};  // beyond the plane's reach from the origin
    model->materials.push_back(std::make_unique<tbMaterial>(model.get(), 0));
    model->materials[0]->paintFlag = 1;
    for (simVertex v : cube.vertices()) {
        v.position = v.position + middle;
        model->vertices.push_back(v);
    }
    testsupport::finishAsOnePart(*model);
    auto made = std::make_unique<tbTextureMap>(model.get());
    ASSERT_TRUE(made->open(cube.width(), cube.height(),
                           imagesamples::bmp24(imagesamples::solid(cube.width(), cube.height(), kGrey))));
    model->setTextureMap(std::move(made));

    StatusLine status;
    app->tools().setView(&status);
    const auto onTheFaces = [&] {
        for (int slot = 0; slot < 6; ++slot) {
            const d3dx::Vector3 expected = middle + tbImageProjection::slotDirection(slot);
            const d3dx::Vector3& at = text().plane(uint32_t(slot)).position;
            EXPECT_NEAR(at.x, expected.x, 1e-4f) << "slot " << slot;
            EXPECT_NEAR(at.y, expected.y, 1e-4f) << "slot " << slot;
            EXPECT_NEAR(at.z, expected.z, 1e-4f) << "slot " << slot;
        }
    };
    onTheFaces();
    // The plane as large as the cube's face, so the text's middle is not
    // all that lands on it.
    text().plane(0).scale = {1, 1, 1};
    const std::vector<uint32_t> grey = paint();
    model->projectText();
    EXPECT_NE(paint(), grey) << "the text where it starts painted nothing";
    // No word of painting nothing: the tool's own text.
    EXPECT_EQ(status.text, tbFindTool(app->tools().tool())->statusText);

    text().plane(0).position = {};
    const std::vector<uint32_t> painted = paint();
    model->projectText();
    EXPECT_EQ(paint(), painted);
    EXPECT_EQ(status.text.rfind("Project text painted nothing: its plane lies off the model.", 0), 0u) << status.text;
    text().reset();
    onTheFaces();
    app->tools().setView(nullptr);
}

// Along an axis no face of the model is turned towards (the square faces +X
// only, the text is one-sided along -X), the projection paints nothing and
// the status line says so.
TEST_F(TextOnGl, AProjectionAlongAnAxisNoFaceTurnsToSaysSo) {
    build(64);
    StatusLine status;
    app->tools().setView(&status);
    model->toolSettings.textListSelection = 1;
    const std::vector<uint32_t> before = paint();
    model->projectText();
    EXPECT_EQ(paint(), before);
    EXPECT_EQ(status.text.rfind("Project text painted nothing: no face of the model is turned towards its axis.", 0),
              0u)
        << status.text;
    app->tools().setView(nullptr);
}

// A new scheme whose parts are all hidden but the fuselage, the text tool
// made before they were hidden: from the top and the bottom the text paints
// the fuselage, its planes started again on what is shown (not on the wing,
// which the line through the middle of every part's box meets). A plane the
// modeller moved stays where it was put; the wing shown again, the planes
// not moved start on it again.
TEST_F(TextOnGl, ANewTextsPlanesStartOnTheShownParts) {
    const testsupport::AxisCube cube{32, 2.0f};
    model->materials.push_back(std::make_unique<tbMaterial>(model.get(), 0));
    model->materials[0]->paintFlag = 1;
    // The fuselage, -1..1 every way, then a wing behind it, z 15..35: the
    // middle of both lies above and below the wing alone.
    for (simVertex v : cube.vertices()) model->vertices.push_back(v);
    for (simVertex v : cube.vertices()) {
        v.position.z = v.position.z * 10.0f + 25.0f;
        model->vertices.push_back(v);
    }
    model->buildTriangles();
    const uint32_t perPart = uint32_t(cube.vertices().size());
    for (uint32_t k = 0; k < 2; ++k) {
        auto object = std::make_unique<tbGeometryObject>(model.get());
        auto part = std::make_unique<tbMeshPart>(object.get());
        part->material = model->materials[0].get();
        part->firstVertex = k * perPart;
        part->endVertex = (k + 1) * perPart;
        object->meshParts.push_back(std::move(part));
        model->roots.push_back(std::move(object));
    }
    auto made = std::make_unique<tbTextureMap>(model.get());
    ASSERT_TRUE(made->open(cube.width(), cube.height(),
                           imagesamples::bmp24(imagesamples::solid(cube.width(), cube.height(), kGrey))));
    model->setTextureMap(std::move(made));

    const auto expectNear = [](const d3dx::Vector3& got, const d3dx::Vector3& expected) {
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    };
    constexpr uint32_t kMoved = 0;  // +X, put by the modeller
    const d3dx::Vector3 putAt{1.0f, 0.5f, 0.25f};
    text().plane(kMoved).position = putAt;
    tbGeometryObject& wing = *model->roots[1];
    wing.visible = 0;
    for (const uint32_t axis : {2u, 3u}) {  // +Y, -Y
        SCOPED_TRACE(axis);
        model->toolSettings.textListSelection = axis;
        // As large as the fuselage's face, so that the text's letters land on it.
        text().plane(axis).scale = {1, 1, 1};
        const std::vector<uint32_t> before = paint();
        model->projectText();
        EXPECT_NE(paint(), before) << "the text painted nothing on the shown fuselage";
        expectNear(text().plane(axis).position, tbImageProjection::slotDirection(int(axis)));
    }
    EXPECT_EQ(text().plane(kMoved).position, putAt);

    wing.visible = 1;
    model->projectText();
    expectNear(text().plane(3).position, {0.0f, -1.0f, 17.0f});
    EXPECT_EQ(text().plane(kMoved).position, putAt);
}

// The status line tells the last projection's outcome: after a projection
// off the model, one that paints gives the tool's own text back.
TEST_F(TextOnGl, AProjectionThatPaintsTakesBackTheWordOnOneThatDidNot) {
    build(64);
    StatusLine status;
    app->tools().setView(&status);
    app->tools().setTool(6);
    const std::string own = tbFindTool(6)->statusText;
    ASSERT_EQ(status.text, own);
    text().plane(0).scale = {1, 1, 1};  // the text as large as the square
    text().plane(0).position = {0.0f, 40.0f, 0.0f};
    model->projectText();
    ASSERT_EQ(status.text.rfind("Project text painted nothing: its plane lies off the model.", 0), 0u) << status.text;
    text().plane(0).position = {};
    const std::vector<uint32_t> before = paint();
    model->projectText();
    ASSERT_NE(paint(), before);
    EXPECT_EQ(status.text, own);
    app->tools().setView(nullptr);
}

}  // namespace

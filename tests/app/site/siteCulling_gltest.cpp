// Leaving out the site's objects that lie outside the view, on OpenGL: each
// kind swept out past each side of the pilot's view and of the view from
// above drawn into the inset's viewport, drawn on its own as the site's
// passes draw it, where the view test must keep every object that changes a
// pixel and may drop it only a little past the last one that does; objects
// across the near plane and behind the camera; an object half past the edge
// of the main view and of the inset still drawn in the editor's frame; and a
// plane left out of the view keeping its stored plane current; and round
// shapes small on the screen drawn with half the segments, changing only
// the thin ring where the two outlines part.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbApplication.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbOptions.h"
#include "app/shell/tbSecondView.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbCollisionObject_skyline.h"
#include "app/site/tbInView.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteBars.h"
#include "engine/core/simGlobals.h"
#include "engine/core/utilsPicking.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simCamera.h"
#include "engine/graphics/simGeometry.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simWindow.h"
#include "platform/d3dx/d3dxMath.h"
#include "tests/app/shell/editorOnGl.h"
#include "tests/app/site/recordingSiteBars.h"

namespace {

constexpr int32_t kCollision = 10;
constexpr int32_t kPov = 2, kTopDown = 3;
using P = tbCollisionObject_primitive;
using Make = std::function<std::unique_ptr<tbCollisionObject>(const d3dx::Vector3& at)>;

struct Kind {
    const char* name;
    Make make;
    // Part of its drawing stays on the ground wherever it stands.
    bool groundTied = false;
    // Pixels past the last one drawn it may still be kept: a height map
    // draws the blocks its own selection keeps, which may leave out squares
    // at the view's edge that its box still holds.
    float slack = 30.0f;
};

std::unique_ptr<tbCollisionObject> area(tbCollisionObject_area::SubKind subKind, const d3dx::Vector3& at) {
    auto a = std::make_unique<tbCollisionObject_area>(subKind, "Strip", at);
    // The points' own heights place the name: at the area's.
    for (const d3dx::Vector3& p : {d3dx::Vector3(-80, at.y, -80), {80, at.y, -80}, {80, at.y, 80}, {-80, at.y, 80}})
        a->addPoint(p);
    a->setWindSpeed(7.5f);
    return a;
}

const Kind kKinds[] = {
    {"sphere", [](const d3dx::Vector3& at) { return std::make_unique<P>(P::shape_sphere, "Ball", at, d3dx::Vector3(), d3dx::Vector3(40, 40, 40)); }},
    {"cylinder", [](const d3dx::Vector3& at) { return std::make_unique<P>(P::shape_cylinder, "Mast", at, d3dx::Vector3(), d3dx::Vector3(30, 90, 30)); }},
    // Selected: its cross reaches the ground below it.
    {"selected cube", [](const d3dx::Vector3& at) {
         auto cube = std::make_unique<P>(P::shape_cube, "Hangar", at, d3dx::Vector3(0, 0.6f, 0), d3dx::Vector3(60, 40, 80));
         cube->activate();
         return cube;
     },
     true},
    {"height map", [](const d3dx::Vector3& at) {
         auto map = std::make_unique<tbCollisionObject_heightMap>("Hill", at, d3dx::Vector3(), d3dx::Vector3(300, 1, 300), 4);
         map->setHeight(1, 2, 120.0f);
         return map;
     },
     false, 70.0f},
    {"area", [](const d3dx::Vector3& at) { return area(tbCollisionObject_area::subKind_area, at); }},
    {"wind-area", [](const d3dx::Vector3& at) { return area(tbCollisionObject_area::subKind_wind, at); }},
    {"marker", [](const d3dx::Vector3& at) { return std::make_unique<tbCollisionObject_marker>("Pylon", at); }},
    {"skyline", [](const d3dx::Vector3& at) {
         auto skyline = std::make_unique<tbCollisionObject_skyline>("Trees");
         skyline->addPoint({at + d3dx::Vector3(-80, 0, 0), at + d3dx::Vector3(-80, 300, 0)});
         skyline->addPoint({at + d3dx::Vector3(80, 0, 20), at + d3dx::Vector3(80, 250, 20)});
         return skyline;
     }},
};

enum Side { left, right, top, bottom };
const char* const kSideNames[] = {"left", "right", "top", "bottom"};

class SiteCulling : public apptest::EditorOnGl {
protected:
    void SetUp() override {
        startEditor(400, 300, tbToolState::kModeFlyingSite);
        if (HasFatalFailure()) return;
        previousBars = tbBindSiteBars(&bars);
        app->options()->showSecondView = false;
        site = std::make_unique<tbProject_flyingsite>();
        ASSERT_TRUE(site->onNew(""));
        app->tools().setTool(kCollision);
        app->tools().setViewMode(0);
        dynamic_cast<tbCamera*>(camera(kTopDown))->setDistance(3000.0f);
        // A frame puts every camera's matrices in place.
        frames();
    }
    void TearDown() override {
        site.reset();
        tbBindSiteBars(previousBars);
        stopEditor();
    }

    simCamera* camera(int index) { return dynamic_cast<simScene*>(g_graphics->getScene())->getCamera(index); }
    void frames(int count = 2) {
        for (int i = 0; i < count; ++i) {
            app->update();
            app->purgeSafeDeleteObjects(false);
            app->redraw();
        }
    }
    int width() const { return g_graphics->getWindow()->getBackBufferWidth(); }
    int height() const { return g_graphics->getWindow()->getBackBufferHeight(); }

    // The view a sweep draws through: the camera, drawn into the whole back
    // buffer or, as the second view draws it, into the inset.
    struct View {
        const char* name;
        int camera;
        bool inset;
    };
    // Makes the view's camera current with its viewport, as the site's
    // passes find it; the camera's own viewport comes back in `restore`.
    void enter(const View& view) {
        simCamera* c = camera(view.camera);
        saved = c->getViewport();
        if (view.inset)
            c->setViewportRect({0, 0}, {float(width() / kSecondViewDivisor), float(height() / kSecondViewDivisor)});
        g_graphics->setCurrentCamera(c);
        c->apply();
    }
    void restore(const View& view) {
        camera(view.camera)->setViewportRect({float(saved.X), float(saved.Y)}, {float(saved.Width), float(saved.Height)});
    }

    // One frame of the object alone, drawn whatever the view test says
    // (no object: an empty frame); the pixels it left, and whether the test
    // kept it.
    std::vector<uint32_t> drawAlone(const View& view, tbCollisionObject* object, bool* kept = nullptr) {
        enter(view);
        simRenderer* renderer = g_graphics->getRenderer();
        renderer->beginScene(true, true, false);
        renderer->setTransform(1, nullptr);
        renderer->setTransform(2, &camera(view.camera)->getViewMatrix());
        if (object) {
            const bool inView = tbInView(object->drawBounds());
            if (kept) *kept = inView;
            object->render();
        }
        renderer->endSceneWithoutPresent();
        restore(view);
        return backBufferPixels();
    }

    // One frame of a unit model drawn alone with `world` as a primitive
    // draws it.
    std::vector<uint32_t> drawModel(const View& view, const char* name, const d3dx::Matrix& world) {
        auto* model = dynamic_cast<simGeometry*>(simResources::getResource(name, false));
        auto* texture = dynamic_cast<simTexture*>(simResources::getResource("red_trans.bmp", false));
        EXPECT_NE(model, nullptr) << name;
        enter(view);
        simRenderer* renderer = g_graphics->getRenderer();
        renderer->beginScene(true, true, false);
        renderer->setTransform(2, &camera(view.camera)->getViewMatrix());
        simRendererState* state = renderer->getState();
        state->setState(simRenderState_zWrite, 1);
        state->setState(simRenderState_zFunction, 4);
        state->setState(simRenderState_backfaceCullMode, 1);
        if (model) model->render(&world, nullptr, nullptr, texture);
        renderer->endSceneWithoutPresent();
        restore(view);
        return backBufferPixels();
    }

    // Where a sweep's objects stand: 1500 ahead of the pilot, and from
    // above on the ground under the middle of the view.
    d3dx::Vector3 anchorFor(const View& view) {
        d3dx::Vector3 eye, ahead, anchor;
        lookThrough(view, &eye, &ahead);
        if (view.camera != kTopDown) return eye + ahead * 1500.0f;
        EXPECT_TRUE(utils::rayToPlane(&anchor, d3dx::Plane(0, 1, 0, 0), eye, ahead));
        return anchor;
    }
    // The ray through the middle of the view: from the near plane, ahead.
    void lookThrough(const View& view, d3dx::Vector3* eye, d3dx::Vector3* ahead) {
        enter(view);
        const simCamera* c = camera(view.camera);
        const d3dx::Viewport& v = c->getViewport();
        const d3dx::Vector2 middle(float(v.X) + float(v.Width) / 2, float(v.Y) + float(v.Height) / 2);
        EXPECT_TRUE(utils::screenRay(middle, eye, ahead, c));
        restore(view);
    }

    // The world point at the depth of `anchor` whose projection is moved
    // `past` pixels beyond the viewport's side (negative: inside), level
    // with the anchor's projection.
    d3dx::Vector3 pastSide(const d3dx::Vector3& anchor, Side side, float past) {
        enter(current);
        const simCamera* c = camera(current.camera);
        const d3dx::Viewport v = c->getViewport();
        restore(current);
        d3dx::Vector3 s;
        d3dx::Vec3Project(&s, &anchor, &v, &c->getProjectionMatrix(), &c->getViewMatrix(), nullptr);
        const float x0 = float(v.X), y0 = float(v.Y), x1 = x0 + float(v.Width), y1 = y0 + float(v.Height);
        if (side == left) s.x = x0 - past;
        if (side == right) s.x = x1 + past;
        if (side == top) s.y = y0 - past;
        if (side == bottom) s.y = y1 + past;
        d3dx::Vector3 world;
        d3dx::Vec3Unproject(&world, &s, &v, &c->getProjectionMatrix(), &c->getViewMatrix(), nullptr);
        return world;
    }

    sitetest::RecordingSiteBars bars;
    tbSiteBars* previousBars = nullptr;
    std::unique_ptr<tbProject_flyingsite> site;
    d3dx::Viewport saved;
    View current{};
};

size_t changedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) changed += a[i] != b[i];
    return changed;
}

// Each kind goes out past each side in steps of 3 pixels, from 30 inside.
// Wherever it changes a pixel the view test keeps it; the test drops it no
// more than 30 pixels past the last step that drew; and it does drop it.
TEST_F(SiteCulling, EachKindIsKeptWhileItDrawsAndDroppedSoonAfter) {
    const View kViews[] = {{"pilot", kPov, false}, {"above, in the inset", kTopDown, true}};
    constexpr float kStep = 3.0f, kStart = -30.0f, kGiveUp = 600.0f;
    for (const View& view : kViews) {
        current = view;
        const d3dx::Vector3 anchor = anchorFor(view);
        const std::vector<uint32_t> empty = drawAlone(view, nullptr);
        for (const Kind& kind : kKinds)
            for (Side side : {left, right, top, bottom}) {
                // Up and down past the pilot's view, the cross stays on the
                // ground, in view.
                if (kind.groundTied && view.camera == kPov && (side == top || side == bottom)) continue;
                SCOPED_TRACE(std::string(view.name) + ", " + kind.name + ", " + kSideNames[side]);
                float lastDrawn = -1e9f, firstDropped = 1e9f;
                int droppedInARow = 0;
                for (float past = kStart; past < kGiveUp && droppedInARow < 3; past += kStep) {
                    std::unique_ptr<tbCollisionObject> object = kind.make(pastSide(anchor, side, past));
                    bool kept = false;
                    const size_t changed = changedPixels(drawAlone(view, object.get(), &kept), empty);
                    object->deactivate();
                    EXPECT_TRUE(kept || changed == 0) << past << " pixels past: " << changed << " pixels drawn";
                    if (changed) lastDrawn = past;
                    if (!kept) firstDropped = std::min(firstDropped, past);
                    droppedInARow = kept ? 0 : droppedInARow + 1;
                }
                EXPECT_GT(lastDrawn, kStart) << "never drawn past the first step";
                EXPECT_LT(firstDropped, kGiveUp) << "never dropped";
                EXPECT_LE(firstDropped - lastDrawn, kind.slack) << "drawn until " << lastDrawn << ", kept until "
                                                            << firstDropped;
            }
    }
}

// Across the near plane an object is drawn; wholly behind the camera it is
// dropped, and draws nothing even when drawn anyway (a wind's arrow heads
// are not mirrored into the view).
TEST_F(SiteCulling, AcrossTheNearPlaneKeptBehindTheCameraDropped) {
    const View pilot{"pilot", kPov, false};
    current = pilot;
    d3dx::Vector3 eye, ahead;
    lookThrough(pilot, &eye, &ahead);
    const d3dx::Vector3 side = d3dx::Vector3(ahead.z, 0, -ahead.x) * 40.0f;
    const std::vector<uint32_t> empty = drawAlone(pilot, nullptr);
    const struct {
        const char* what;
        Make make;
        bool drawn;
    } kCases[] = {
        {"a skyline from behind the eye to ahead of it",
         [&](const d3dx::Vector3&) {
             auto skyline = std::make_unique<tbCollisionObject_skyline>("Fence");
             skyline->addPoint({eye - ahead * 300.0f + side - d3dx::Vector3(0, 200, 0), eye - ahead * 300.0f + side});
             skyline->addPoint({eye + ahead * 300.0f + side - d3dx::Vector3(0, 200, 0), eye + ahead * 300.0f + side});
             return skyline;
         },
         true},
        {"a plane's square from behind the eye to far ahead",
         [&](const d3dx::Vector3&) {
             return std::make_unique<P>(P::shape_plane, "Field", eye - d3dx::Vector3(0, 100, 0), d3dx::Vector3(), d3dx::Vector3(1, 1, 1));
         },
         true},
        {"a wind-area behind the eye", [&](const d3dx::Vector3&) { return area(tbCollisionObject_area::subKind_wind, eye - ahead * 800.0f); },
         false},
        {"a marker behind the eye", [&](const d3dx::Vector3&) { return std::make_unique<tbCollisionObject_marker>("Back", eye - ahead * 200.0f); },
         false},
    };
    for (const auto& k : kCases) {
        std::unique_ptr<tbCollisionObject> object = k.make({});
        bool kept = false;
        const size_t changed = changedPixels(drawAlone(pilot, object.get(), &kept), empty);
        EXPECT_EQ(kept, k.drawn) << k.what;
        EXPECT_EQ(changed > 0, k.drawn) << k.what << ": " << changed;
    }
}

// Through the editor's own frame: a sphere whose centre lies just past the
// left edge of the main view, and one just past the inset's left edge,
// still show their halves at the edge.
TEST_F(SiteCulling, ObjectHalfPastTheEdgeStillDrawsInTheViewAndTheInset) {
    app->options()->showSecondView = true;
    frames();
    const std::vector<uint32_t> empty = backBufferPixels();
    const int insetHeight = int(float(height()) / kSecondViewDivisor);
    const struct {
        const char* view;
        View through;
        int row;  // a row through the sphere, below the inset for the main view
    } kCases[] = {
        {"main", {"pilot", kPov, false}, insetHeight + (height() - insetHeight) / 2},
        {"inset", {"above", kTopDown, true}, insetHeight / 2},
    };
    for (const auto& k : kCases) {
        current = k.through;
        // At the sweeps' depth, on the row, 6 pixels left of the view's
        // edge.
        const d3dx::Vector3 anchor = anchorFor(k.through);
        enter(k.through);
        const simCamera* c = camera(k.through.camera);
        const d3dx::Viewport v = c->getViewport();
        d3dx::Vector3 s, at;
        d3dx::Vec3Project(&s, &anchor, &v, &c->getProjectionMatrix(), &c->getViewMatrix(), nullptr);
        s.x = float(v.X) - 6.0f;
        s.y = float(k.row);
        d3dx::Vec3Unproject(&at, &s, &v, &c->getProjectionMatrix(), &c->getViewMatrix(), nullptr);
        restore(k.through);
        // Some 20 pixels across either way.
        const float size = k.through.camera == kTopDown ? 800.0f : 60.0f;
        site->addCollisionObject(
            std::make_unique<P>(P::shape_sphere, "Edge", at, d3dx::Vector3(), d3dx::Vector3(size, size, size)));
        tbCollisionObject* sphere = site->getCollisionObjects().back().get();
        frames();
        const std::vector<uint32_t> picture = backBufferPixels();
        size_t changed = 0;
        for (int x = int(v.X) + 1; x < int(v.X) + 4; ++x) {
            const size_t i = size_t(k.row) * size_t(width()) + size_t(x);
            changed += picture[i] != empty[i];
        }
        EXPECT_EQ(changed, 3u) << k.view;
        site->deleteCollisionObject(sphere);
    }
}

// A plane left out of every view still keeps its stored plane and world
// matrix current: they are written to the site's file.
TEST_F(SiteCulling, PlaneOutOfViewKeepsItsStoredPlaneCurrent) {
    site->addCollisionObject(
        std::make_unique<P>(P::shape_plane, "Ground", d3dx::Vector3(0, 0, 0), d3dx::Vector3(), d3dx::Vector3(1, 1, 1)));
    auto* plane = dynamic_cast<P*>(site->getCollisionObjects().back().get());
    frames();
    // Far behind the pilot, and far outside the view from above.
    d3dx::Vector3 eye, ahead;
    lookThrough({"pilot", kPov, false}, &eye, &ahead);
    const d3dx::Vector3 away = eye - ahead * 90000.0f + d3dx::Vector3(0, 500, 0);
    plane->setPosition(away);
    frames();
    for (const View& view : {View{"pilot", kPov, false}, View{"above, in the inset", kTopDown, true}}) {
        enter(view);
        EXPECT_FALSE(tbInView(plane->drawBounds())) << view.name;
        restore(view);
    }
    EXPECT_FLOAT_EQ(plane->getPlane().b * away.y + plane->getPlane().d, 0.0f);
    EXPECT_EQ(plane->getWorldMatrix()._41, away.x);
    EXPECT_EQ(plane->getWorldMatrix()._43, away.z);
}

// Drawing a selected object or a skyline puts the depth test back, so what
// the pass draws after the objects looks the same whether they were drawn
// in the view or left out.
TEST_F(SiteCulling, ObjectsLeaveTheDepthTestAsTheyFoundIt) {
    current = {"pilot", kPov, false};
    const d3dx::Vector3 ahead = anchorFor(current);
    simRendererState* state = g_graphics->getRenderer()->getState();
    for (const Kind& kind : kKinds) {
        std::unique_ptr<tbCollisionObject> object = kind.make(ahead);
        enter(current);
        simRenderer* renderer = g_graphics->getRenderer();
        renderer->beginScene(true, true, false);
        state->setState(simRenderState_zFunction, 4);
        object->render();
        EXPECT_EQ(state->getState(simRenderState_zFunction), 4u) << kind.name;
        renderer->endSceneWithoutPresent();
        restore(current);
        object->deactivate();
    }
}

// A sphere and a cylinder 13 pixels in radius, just under the size up to
// which they are drawn with half the segments: the object draws the coarse
// model, and the full model in its place changes no more pixels than lie
// on the thin ring where the two outlines part, under half a pixel wide.
TEST_F(SiteCulling, RoundShapesSmallOnTheScreenLookTheSameWithHalfTheSegments) {
    current = {"pilot", kPov, false};
    const d3dx::Vector3 anchor = anchorFor(current);
    enter(current);
    const float pixelsPerUnit = tbPixelsPerUnit(anchor, 0.0f);
    restore(current);
    constexpr float kRadius = 13.0f;
    const float side = 2.0f * kRadius / pixelsPerUnit;
    const std::vector<uint32_t> empty = drawAlone(current, nullptr);
    const struct {
        P::Shape shape;
        const char *coarse, *full;
    } kShapes[] = {{P::shape_sphere, "unitSphereCoarse.geo", "unitSphere.geo"},
                   {P::shape_cylinder, "unitCylinderCoarse.geo", "unitCylinder.geo"}};
    for (const auto& k : kShapes) {
        SCOPED_TRACE(k.full);
        P object(k.shape, "Round", anchor, d3dx::Vector3(0.3f, 0.0f, 0.2f), d3dx::Vector3(side, side, side));
        const std::vector<uint32_t> drawn = drawAlone(current, &object);
        const std::vector<uint32_t> coarse = drawModel(current, k.coarse, object.getWorldMatrix());
        const std::vector<uint32_t> full = drawModel(current, k.full, object.getWorldMatrix());
        EXPECT_EQ(changedPixels(drawn, coarse), 0u);
        // Most of a disc of 13 pixels in radius shows.
        EXPECT_GT(changedPixels(full, empty), 400u);
        // The outline's length times half a pixel.
        EXPECT_LE(changedPixels(full, coarse), size_t(2.0f * 3.1416f * kRadius * 0.5f));
    }
}

}  // namespace

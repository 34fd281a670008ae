// The manipulator's handles as the draw-all pass collects and draws them, on
// the recording device.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "engine/graphics/simDrawRecords.h"
#include "engine/graphics/simRendererState.h"
#include "tests/engine/graphics/manipulatorTestRig.h"
#include "engine/graphics/simScene.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/sceneTestCamera.h"
#include "tests/support/testCamera.h"

namespace {

using d3dx::Vector3;

class ManipulatorDrawing : public ::testing::Test {
protected:
    // The camera is applied before the scene opens, and the destructor closes it, so every draw in
    // these tests happens inside an open scene.
    ManipulatorDrawing() {
        source.applyCamera(&camera);
        rig.renderer().beginScene(false, false, false);
    }
    ~ManipulatorDrawing() override { rig.renderer().endScene(false, nullptr); }

    testsupport::RecordingGraphics rig;
    testsupport::TestViewSource source;
    // Eye at z = -10 looking at the origin with a quarter-turn field of view, so a manipulator at
    // the origin projects to the viewport centre; near plane 1, far plane 1000.
    testsupport::TestCamera camera{{0, 0, -10}, {0, 0, 0}, {0, 1, 0}, 1.5707963f, manipulatortest::testViewport(),
                                   1.0f, 1000.0f};
    manipulatorContainer container;
};

TEST_F(ManipulatorDrawing, EachModeAppendsItsHandles) {
    struct Case {
        const char* name;
        bool translate, rotate, scale;
        bool selected;
        size_t screenLines, worldLines, screenTriangles;
    };
    // Translate: two axis lines (z is end-on) with two-line arrow heads, and
    // the centre outline. Scale:
    // the centre box and two axis boxes of two triangles each, two lines.
    const Case cases[] = {
        {"translate", true, false, false, false, 4 + 4, 2, 0},
        {"translate, selected", true, false, false, true, 4 + 4 + 32, 2, 0},
        {"scale", false, false, true, false, 0, 2, 6},
    };
    // A fresh manipulator for each case, destroyed at the end of the loop body after selected is
    // reset to null. Being selected adds 32 screen lines to the translate handles.
    for (const Case& c : cases) {
        manipulator m(c.translate, nullptr, c.rotate, nullptr, c.scale, nullptr, &container);
        if (c.selected) container.selected = &m;
        simPrimitiveBatch batch;
        m.draw(&batch);
        EXPECT_TRUE(m.isOnScreen()) << c.name;
        EXPECT_EQ(batch.screenLines.size(), c.screenLines) << c.name;
        EXPECT_EQ(batch.worldLines.size(), c.worldLines) << c.name;
        EXPECT_EQ(batch.screenTriangles.size(), c.screenTriangles) << c.name;
        container.selected = nullptr;
    }
}

TEST_F(ManipulatorDrawing, RingPickPointsMatchTheDrawnRings) {
    manipulator m(false, nullptr, true, nullptr, false, nullptr, &container);
    // The z ring is the one checked below; the y entry of rotateAxes is zeroed before drawing.
    m.rotateAxes[1] = 0.0f;
    simPrimitiveBatch batch;
    m.draw(&batch);
    // The z ring faces the camera: all 32 points, 100 pixels from the centre.
    const auto& ring = m.getRingScreenPoints(2);
    ASSERT_EQ(ring.size(), 32u);
    for (const auto& p : ring) {
        const d3dx::Vector2 d = p - d3dx::Vector2(400, 300);
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 100.0f, 0.05f);
    }
    // The ring's 32 screen lines are the outer circle only; the rings themselves go into world
    // lines.
    EXPECT_EQ(batch.screenLines.size(), 32u);  // the outer circle
    EXPECT_FALSE(batch.worldLines.empty());
}

TEST_F(ManipulatorDrawing, TheDrawAllPassDrawsOneBatchAndPutsTheDepthStatesBack) {
    manipulator first(true, nullptr, false, nullptr, false, nullptr, &container);
    const Vector3 away(3, 0, 0);
    manipulator second(true, &away, false, nullptr, false, nullptr, &container);
    // With visible zeroed, the draw-all pass must leave second off screen while first is drawn.
    second.visible = 0;
    // The recorder is cleared so only the draw-all pass's calls are counted: two DrawPrimitive
    // calls for the one shared batch, then z-write on, less-or-equal depth test and no culling.
    rig.recorder->clear();
    container.drawAll();
    EXPECT_TRUE(first.isOnScreen());
    EXPECT_FALSE(second.isOnScreen());
    EXPECT_EQ(rig.recorder->count("DrawPrimitive"), 2u);  // screen lines, then world lines
    EXPECT_EQ(rig.state().getState(simRenderState_zWrite), 1u);
    EXPECT_EQ(rig.state().getState(simRenderState_zFunction), static_cast<simStateValue>(gfx::D3DCMP_LESSEQUAL));
    EXPECT_EQ(rig.state().getState(simRenderState_backfaceCullMode), 0u);
}

TEST(ManipulatorDrawAll, TheScenesMainCameraBecomesCurrent) {
    // The factory is set before the rig is built so that its graphics makes a scene, and it is
    // reset afterwards so that later tests get none.
    simGraphics::setSceneFactory(simScene::create);
    {
        testsupport::RecordingGraphics rig;
        ASSERT_NE(simScene::current(), nullptr);
        auto* main = new testsupport::SceneTestCamera("main");  // the scene deletes it
        auto* other = new testsupport::SceneTestCamera("other");
        rig.graphics().setCurrentCamera(other);
        manipulatorContainer container;
        rig.renderer().beginScene(false, false, false);
        // The draw-all pass must make the scene's camera named "main" current again, even though
        // "other" was set current before the scene opened.
        container.drawAll();
        rig.renderer().endScene(false, nullptr);
        EXPECT_EQ(rig.graphics().getCurrentCamera(), main);
    }
    simGraphics::setSceneFactory(nullptr);
}

}  // namespace

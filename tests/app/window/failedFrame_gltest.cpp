// A frame step that throws in the middle of painting: the frame drive goes
// on, and nothing of the half-done operation reaches the model's picture,
// the frames after it or the file the next Save writes.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbTextureMap.h"
#include "app/shell/tbDevice.h"
#include "engine/graphics/simRenderer.h"
#include "platform/gfx/device.h"
#include "platform/ui/messageBox.h"
#include "tests/app/scheme/mapSurface.h"
#include "tests/app/window/schemeCommandsOnGl.h"

namespace {

class FailedFrame : public windowtest::SchemeCommandsOnGl {
protected:
    // One frame of the frame drive as the main window's timer runs it.
    void frame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(app->frameDrive().tick());
    }
};

// Before the mend the bracket stayed open after the throw: the frames after
// it drew into the drawing surface, the scene stayed begun, and the next
// paint operation copied all of that into the picture, which Save then wrote.
TEST_F(FailedFrame, AStepThatThrowsWhilePaintingLeavesThePictureTheFramesAndTheSavedFileWhole) {
    ASSERT_TRUE(commands->run(tbMenu::newModelScheme));
    ASSERT_NE(tbProject::current(), nullptr) << app->getStatusReason();
    app->tools().setViewMode(1);  // the flat texture fills the view
    frame();
    const d3dx::Bitmap before = testsupport::mapSurface(map(), map().getPaintSurface());

    app->setAfterFrame([this] {
        tbTextureMap::Drawing drawing(map());
        tbDevice()->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
        throw std::runtime_error("the stroke failed");
    });
    frame();
    app->setAfterFrame({});
    EXPECT_EQ(app->frameDrive().failedFrames(), 1);
    simRenderer& renderer = *tbRenderer();
    EXPECT_FALSE(renderer.isInScene()) << "the failed frame's scene was ended";

    // The next frame draws into the back buffer, not into the picture.
    app->requestRedraw();
    frame();
    gfx::SurfaceHandle target;
    ASSERT_EQ(tbDevice()->GetRenderTarget(0, &target), gfx::D3D_OK);
    EXPECT_EQ(target, renderer.getBackBuffer());
    EXPECT_EQ(app->frameDrive().failedFrames(), 1);
    EXPECT_EQ(testsupport::mapSurface(map(), map().getPaintSurface()).pixels, before.pixels);
    EXPECT_EQ(testsupport::mapSurface(map(), map().getDrawingSurface()).pixels, before.pixels)
        << "the half-done drawing was taken back";

    // A paint operation after it that draws nothing copies the picture as it was.
    {
        tbTextureMap::Drawing drawing(map());
        drawing.finish();
    }
    EXPECT_EQ(testsupport::mapSurface(map(), map().getPaintSurface()).pixels, before.pixels);

    // Save, through the File menu's command, writes a file that opens with
    // the picture from before the fault.
    windows.file = documents.file("afterTheFault.tvp");
    ASSERT_TRUE(commands->run(tbMenu::save));
    EXPECT_EQ(commands->currentProjectPath(), windows.file);
    ui::ScriptedAnswers boxes({ui::MessageAnswer::no});  // the save prompt before Open
    ASSERT_TRUE(commands->run(tbMenu::openModelScheme));
    ASSERT_NE(tbProject::current(), nullptr);
    EXPECT_EQ(commands->currentProjectPath(), windows.file);
    EXPECT_EQ(testsupport::mapSurface(map(), map().getPaintSurface()).pixels, before.pixels);
}

// A step may leave the device half set without any bracket of its own: the
// drive ends the scene it began and binds the renderer's targets again, so
// the next frame is drawn and shown as usual.
TEST_F(FailedFrame, TheDriveEndsASceneAFailedStepLeftOpen) {
    ASSERT_TRUE(commands->run(tbMenu::newModelScheme));
    ASSERT_NE(tbProject::current(), nullptr) << app->getStatusReason();
    app->tools().setViewMode(1);
    frame();
    const d3dx::Bitmap before = testsupport::mapSurface(map(), map().getDrawingSurface());
    simRenderer& renderer = *tbRenderer();
    app->setAfterFrame([&] {
        renderer.beginScene(false, false, false);
        tbDevice()->SetRenderTarget(0, map().getDrawingSurface());
        throw std::runtime_error("half way");
    });
    frame();
    app->setAfterFrame({});
    EXPECT_FALSE(renderer.isInScene());
    gfx::SurfaceHandle target;
    ASSERT_EQ(tbDevice()->GetRenderTarget(0, &target), gfx::D3D_OK);
    EXPECT_EQ(target, renderer.getBackBuffer());

    const long drawn = app->framesDrawn();
    frame();
    EXPECT_EQ(app->framesDrawn(), drawn + 1) << "the failed frame asked for a whole new picture";
    EXPECT_EQ(testsupport::mapSurface(map(), map().getDrawingSurface()).pixels, before.pixels);
}

}  // namespace

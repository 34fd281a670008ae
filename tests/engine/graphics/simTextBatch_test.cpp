// Text batches on the recording device: each font's texts go out in one
// draw when the outermost batch closes, with the blend states put back; a
// font that goes while its text is kept takes the text with it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphics/simFont.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTextBatch.h"
#include "tests/support/recordingGraphics.h"

namespace {

simColour white() {
    simColour c;
    c.set(255, 255, 255, 255);
    return c;
}

struct SimTextBatchTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(rig.complete());
        small = std::make_unique<simFont>(nullptr, "small", "Arial", 10.0f, false, false);
        large = std::make_unique<simFont>(nullptr, "large", "Arial", 14.0f, true, false);
        ASSERT_TRUE(small->hasFont() && large->hasFont()) << rig.engine.log();
        rig.renderer().beginScene(true, true, true);
        rig.recorder->clear();
    }
    void TearDown() override { rig.renderer().endSceneWithoutPresent(); }
    size_t draws() const { return rig.recorder->count("DrawPrimitive"); }

    testsupport::RecordingGraphics rig;
    std::unique_ptr<simFont> small, large;
};

TEST_F(SimTextBatchTest, EachFontsTextsGoOutInOneDrawWhenTheOutermostBatchCloses) {
    simRendererState& state = *rig.renderer().getState();
    state.setState(simRenderState_alphaBlend, 0);
    {
        simTextBatch outer;
        EXPECT_EQ(simTextBatch::current(), &outer);
        small->drawText("one", 10, 10, white());
        large->drawTextCentred("two", 50, 50, white());
        {
            simTextBatch inner;
            EXPECT_EQ(simTextBatch::current(), &outer);
            small->drawText("three", 10, 30, white());
        }
        EXPECT_EQ(draws(), 0u);  // the inner batch kept nothing of its own
        outer.flush();
        EXPECT_EQ(draws(), 2u);
        EXPECT_EQ(state.getState(simRenderState_alphaBlend), 0u);
        large->drawText("four", 10, 70, white());
    }
    EXPECT_EQ(simTextBatch::current(), nullptr);
    EXPECT_EQ(draws(), 3u);
    small->drawText("alone", 10, 90, white());
    EXPECT_EQ(draws(), 4u);
}

TEST_F(SimTextBatchTest, AFontThatGoesWhileItsTextIsKeptTakesTheTextWithIt) {
    {
        simTextBatch batch;
        small->drawText("kept", 10, 10, white());
        large->drawText("gone", 10, 30, white());
        large.reset();
    }
    EXPECT_EQ(draws(), 1u);
}

}  // namespace

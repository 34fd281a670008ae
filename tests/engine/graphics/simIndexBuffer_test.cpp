// Index buffers on the recording device: the index size chosen by the
// largest index, the indices as written, the indexed draw and its refusals,
// and the stencil marks a draw leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/simVertex.h"
#include "engine/graphics/simIndexBuffer.h"
#include "engine/graphics/simVertexBuffer.h"
#include "platform/gfx/device.h"
#include "tests/engine/graphics/bufferTestRig.h"

using namespace gfx;

namespace {

class IndexBuffer : public buffertest::BufferRig {
protected:
    // The indices the device holds, widened.
    std::vector<uint32_t> stored(const simIndexBuffer& buffer) {
        Device& device = *rig.renderer().getDevice();
        void* p = nullptr;
        EXPECT_EQ(device.Lock(buffer.getBuffer(), 0, 0, &p, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> out(buffer.getIndexCount());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = buffer.isWide() ? static_cast<const uint32_t*>(p)[i] : static_cast<const uint16_t*>(p)[i];
        device.Unlock(buffer.getBuffer());
        return out;
    }
};

TEST_F(IndexBuffer, IndicesAreStoredInSixteenBitsWhileTheyFit) {
    const struct Case {
        std::vector<uint32_t> indices;
        bool wide;
    } cases[] = {
        {{0, 1, 2, 0, 2, 65535}, false},
        {{0, 1, 2, 0, 2, 65536}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indices.back());
        simIndexBuffer buffer(c.indices);
        EXPECT_EQ(buffer.isWide(), c.wide);
        EXPECT_EQ(lastCall("CreateIndexBuffer").args,
                  (std::vector<uint64_t>{c.indices.size() * (c.wide ? 4 : 2), D3DUSAGE_WRITEONLY,
                                         uint64_t(c.wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16), D3DPOOL_MANAGED}));
        EXPECT_EQ(stored(buffer), c.indices);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(IndexBuffer, DrawsTheVerticesByIndexAndRefusesMoreThanItHolds) {
    simVertexBuffer vertices(4, 52, simVertex::kFormat, true, false);
    simIndexBuffer indices({0, 1, 2, 0, 2, 3});
    rig.renderer().beginScene(false, false, false);
    const uint32_t trianglesBefore = rig.renderer().getStats().counters[simRenderStats::trianglesDrawn];
    indices.render(vertices, D3DPT_TRIANGLELIST, 2);
    EXPECT_EQ(rig.state().getStateObject(simRenderState_vertexBuffer), &vertices);
    EXPECT_EQ(lastCall("SetIndices").args, (std::vector<uint64_t>{indices.getBuffer().id}));
    EXPECT_EQ(lastCall("DrawIndexedPrimitive").args, (std::vector<uint64_t>{D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2}));
    EXPECT_EQ(rig.renderer().getStats().counters[simRenderStats::trianglesDrawn], trianglesBefore + 2);
    EXPECT_EQ(rig.renderer().getDevice()->state().indices, indices.getBuffer());
    // From a later index: the second triangle alone.
    indices.render(vertices, D3DPT_TRIANGLELIST, 1, 3);
    EXPECT_EQ(lastCall("DrawIndexedPrimitive").args, (std::vector<uint64_t>{D3DPT_TRIANGLELIST, 0, 0, 4, 3, 1}));
    EXPECT_EQ(rig.renderer().getStats().counters[simRenderStats::trianglesDrawn], trianglesBefore + 3);

    const struct Refused {
        int count, first;
    } refused[] = {{0, 0}, {3, 0}, {1, 4}, {2, 1}, {1, -1}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(testing::Message() << r.count << " from " << r.first);
        const size_t before = errors().size();
        indices.render(vertices, D3DPT_TRIANGLELIST, r.count, r.first);
        ASSERT_EQ(errors().size(), before + 1);
        EXPECT_EQ(errors().back(), "simIndexBuffer::render - invalid parameters");
    }
    EXPECT_EQ(rig.recorder->count("DrawIndexedPrimitive"), 2u);
    rig.renderer().endScene(false, nullptr);
}

// The stencil shadows darken only where something may have marked the
// stencil since its clear; a model's shapes mark it through their indices,
// the renderer's own shapes straight from their vertices.
TEST_F(IndexBuffer, EitherKindOfDrawMarksTheStencilOnlyWhileTheModeWrites) {
    simVertexBuffer vertices(4, 52, simVertex::kFormat, true, false);
    simIndexBuffer indices({0, 1, 2, 0, 2, 3});
    simRenderer& renderer = rig.renderer();
    renderer.beginScene(false, false, false);
    const struct Case {
        uint32_t stencilMode;
        bool indexed;
        bool marks;
    } cases[] = {{0, true, false}, {2, true, true}, {3, true, false},
                 {0, false, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.stencilMode << (c.indexed ? " by index" : " by vertex"));
        renderer.clear(false, false, true);
        ASSERT_FALSE(renderer.stencilMayHoldMarks());
        rig.state().setState(simRenderState_stencilMode, c.stencilMode);
        if (c.indexed) {
            indices.render(vertices, D3DPT_TRIANGLELIST, 2);
        } else {
            vertices.render(D3DPT_TRIANGLELIST, true, 1, 0);
        }
        EXPECT_EQ(renderer.stencilMayHoldMarks(), c.marks);
    }
    rig.state().setState(simRenderState_stencilMode, 0);
    renderer.endScene(false, nullptr);
    EXPECT_TRUE(errors().empty());
}

// A model's indices share its vertices' pool. In the default pool they go
// through a lost device with the vertices: released before the reset (which
// fails while any default-pool buffer lives), made again after it with the
// same indices, and drawn by the device, which reads the drawn indices
// afresh. A managed buffer is the device's own and left alone.
TEST_F(IndexBuffer, ADefaultPoolBufferIsMadeAgainAfterALostDeviceAndDraws) {
    std::string deviceLog;
    setLogSink([&deviceLog](const std::string& line) { deviceLog += line; });
    simVertexBuffer vertices(4, 52, simVertex::kFormat, true, false);
    const std::vector<uint32_t> quad = {0, 1, 2, 0, 2, 3};
    simIndexBuffer indices(quad, false);
    EXPECT_EQ(lastCall("CreateIndexBuffer").args.back(), uint64_t(D3DPOOL_DEFAULT));
    simIndexBuffer managed(quad);
    const IndexBufferHandle managedHandle = managed.getBuffer();

    rig.device().SimulateDeviceLoss();
    rig.graphics().renderFrameDefault();  // Present notes the loss
    rig.graphics().renderFrameDefault();  // the lost-device step resets and restores
    ASSERT_TRUE(rig.state().isValid()) << deviceLog;
    EXPECT_EQ(rig.device().State(indices.getBuffer()), ResourceState::Valid);
    EXPECT_EQ(stored(indices), quad);
    EXPECT_EQ(managed.getBuffer(), managedHandle);

    rig.renderer().beginScene(false, false, false);
    indices.render(vertices, D3DPT_TRIANGLELIST, 2);
    rig.renderer().endScene(false, nullptr);
    EXPECT_EQ(lastCall("DrawIndexedPrimitive").args, (std::vector<uint64_t>{D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2}));
    EXPECT_EQ(deviceLog.find("DrawIndexedPrimitive"), std::string::npos) << deviceLog;
    EXPECT_TRUE(errors().empty());
    setLogSink(nullptr);
}

TEST_F(IndexBuffer, CreationFailureLeavesNoBufferAndReportsIt) {
    rig.recorder->failNext(Recorder::Failure::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY);
    simIndexBuffer buffer({0, 1, 2});
    EXPECT_FALSE(buffer.getBuffer());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], "simIndexBuffer - index buffer creation failed: D3DERR_OUTOFVIDEOMEMORY");
}

}  // namespace

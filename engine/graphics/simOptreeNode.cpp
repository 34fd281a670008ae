/*
 * Draws one batch of a model's vertex run, either through a shader effect's passes or through the
 * fixed-function path. render makes the checks, switches the current vertex buffer only when it
 * differs, sets the world transform, and picks the path. The private draw then issues the indexed
 * triangle list. render checks layer before it calls draw, and draw relies on that check.
 */
#include "engine/graphics/simOptreeNode.h"

#include <cstdlib>

#include "engine/core/simColour.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simGeometry.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simIndexBuffer.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simShaderEffect.h"
#include "engine/graphics/simTextureLayer.h"
#include "engine/graphics/simVertexBuffer.h"

simOptreeNode::simOptreeNode(const simBoundingBox& box_, simTextureLayer* layer_, int32_t firstVertex_,
                             int32_t endVertex_)
    : box(box_), layer(layer_), firstVertex(firstVertex_), endVertex(endVertex_) {}

int32_t simOptreeNode::triangleCount() const {
    // The subtraction is done in 64 bits so it cannot overflow, and a reversed run counts the
    // same. For example, first 10 and end 17 give 7 / 3 = 2 triangles, and the spare vertex is
    // dropped.
    return static_cast<int32_t>(std::llabs(int64_t(endVertex) - int64_t(firstVertex)) / 3);
}

void simOptreeNode::render(const d3dx::Matrix* world, const simColour* colour, simShaderEffect* effect) {
    if (endVertex == firstVertex || !layer || layer->nodeKind != 0) return;
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    simRendererState* state = renderer ? renderer->getState() : nullptr;
    if (!state) return;
    // A batch of one or two vertices holds no triangle: drawing it would be
    // refused as a bad call every frame.
    if (triangleCount() == 0) return;

    simVertexBuffer* buffer = layer->geometry ? layer->geometry->getVertexBuffer() : nullptr;
    // The buffer is set only when the cached state holds a different one, which avoids a redundant
    // state change on every batch.
    if (buffer && state->getStateObject(simRenderState_vertexBuffer) != buffer) {
        state->setState(simRenderState_vertexBuffer, buffer);
    }
    // Slot 1 is the world transform in setTransform's table.
    renderer->setTransform(1, world);

    if (effect) {
        simColour shaderColour;
        if (colour) {
            shaderColour = *colour;
        } else {
            // With no colour given, the shader gets opaque white.
            shaderColour.set(255, 255, 255, 255);
        }
        shaderColour.refreshFloats();
        const float values[4] = {shaderColour.redF, shaderColour.greenF, shaderColour.blueF, shaderColour.alphaF};
        if (simShaderEffectCompiled* compiled = effect->getEffect()) {
            compiled->setFloatArray("shader_geometry_colour", values, 4);
        }
        const simStateValue blendAlpha = state->getState(simRenderState_blendFactorAlpha);
        // A positive cached blend factor turns stage1Blend to 1 and keeps the factor; zero or less
        // turns it off and stores 0. For example, 128 gives (1, 128) and -5 gives (0, 0).
        state->setState(simRenderState_stage1Blend, blendAlpha > 0 ? 1 : 0);
        state->setState(simRenderState_blendFactorAlpha, blendAlpha > 0 ? blendAlpha : 0);
        const bool loaded = effect->getEffect() != nullptr;
        if (loaded) effect->begin();
        // The pass loop runs even when the effect has no compiled effect, but then it draws
        // without any begin/end calls. A pass count of 0 draws nothing.
        const uint32_t passes = effect->getPassCount();
        for (uint32_t pass = 0; pass < passes; ++pass) {
            if (loaded) effect->beginPass(pass);
            draw();
            if (loaded) effect->endPass();
        }
        if (loaded) effect->end();
        return;
    }

    // Alpha 0 and 255 both draw without touching the blend state; only 1..254 blend.
    const bool blended = colour && colour->alpha >= 1 && colour->alpha <= 254;
    if (blended) {
        state->setState(simRenderState_stage1Blend, 2);
        state->setState(simRenderState_blendFactorAlpha, colour->alpha);
    }
    draw();
    // stage1Blend is left at 0 after a blended draw.
    if (blended) state->setState(simRenderState_stage1Blend, 0);
}

void simOptreeNode::draw() {
    simGeometry* geometry = layer->geometry;
    simVertexBuffer* buffer = geometry ? geometry->getVertexBuffer() : nullptr;
    simIndexBuffer* indices = geometry ? geometry->getIndexBuffer() : nullptr;
    if (!buffer || !indices) return;
    // The lower index is the start, so a reversed run still draws. For example, first 12 and end 3
    // start at 3 and draw 3 triangles.
    indices->render(*buffer, gfx::D3DPT_TRIANGLELIST, triangleCount(), std::min(firstVertex, endVertex));
}

/*
 * Switches the renderer's projection and the device's slope-scaled depth bias to match the layer
 * drawn next. The constructor records both as they stand, `draw` swaps in a layer's biased
 * projection and slope factor, and the destructor puts the recorded values back. The destructor
 * restores them only if a layer was ever set, and a layer is set only when a renderer existed at
 * `draw`.
 */
#include "app/site/tbOverlayDepth.h"

#include <bit>

#include "app/shell/tbDevice.h"
#include "engine/graphics/simRenderer.h"
#include "platform/gfx/device.h"

namespace {

constexpr uint32_t kProjection = 0;

// How many times its steepest depth change per pixel a layer's triangles are
// pushed back.
float slopeBias(tbOverlayDepth::Layer layer) {
    using Layer = tbOverlayDepth::Layer;
    switch (layer) {
    case Layer::water: return 3.0f;
    case Layer::plane: return 2.0f;
    case Layer::surface: return 1.0f;
    case Layer::overlay: break;
    }
    return 0.0f;
}

void setSlopeBias(uint32_t bits) {
    if (gfx::Device* device = tbDevice()) device->SetRenderState(gfx::D3DRS_SLOPESCALEDEPTHBIAS, bits);
}

}  // namespace

tbOverlayDepth::tbOverlayDepth() {
    if (simRenderer* renderer = tbRenderer()) renderer->getTransform(kProjection, &m_base);
    if (gfx::Device* device = tbDevice()) device->GetRenderState(gfx::D3DRS_SLOPESCALEDEPTHBIAS, &m_baseSlopeBias);
}

tbOverlayDepth::~tbOverlayDepth() {
    if (!m_layer) return;
    if (simRenderer* renderer = tbRenderer()) renderer->setTransform(kProjection, &m_base);
    setSlopeBias(m_baseSlopeBias);
}

void tbOverlayDepth::draw(Layer layer) {
    simRenderer* renderer = tbRenderer();
    if (!renderer || m_layer == layer) return;
    m_layer = layer;
    const d3dx::Matrix projection = biased(m_base, layer);
    renderer->setTransform(kProjection, &projection);
    // The render state holds the float's bit pattern in a 32-bit value, the same form in which
    // `m_baseSlopeBias` was read, so the destructor can write that back unchanged.
    setSlopeBias(std::bit_cast<uint32_t>(slopeBias(layer)));
}

d3dx::Matrix tbOverlayDepth::biased(const d3dx::Matrix& projection, Layer layer) {
    const float pull = layer == Layer::overlay ? kBias
                       : layer == Layer::water ? -2.0f * kBias
                       : layer == Layer::plane ? -kBias
                                               : 0.0f;
    // Row vectors: clip z is the third column, w the fourth.
    d3dx::Matrix m = projection;
    // Adding the negated fourth column to the third makes clip z' = z - pull·w. After the division
    // by w, depth moves by exactly -pull: an overlay comes 2^-22 nearer, four steps of a 24-bit
    // buffer, and water moves 2^-21 farther.
    m._13 -= pull * m._14;
    m._23 -= pull * m._24;
    m._33 -= pull * m._34;
    m._43 -= pull * m._44;
    return m;
}

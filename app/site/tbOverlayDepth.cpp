#include "app/site/tbOverlayDepth.h"

#include "app/shell/tbDevice.h"
#include "engine/graphics/simRenderer.h"

namespace {

constexpr uint32_t kProjection = 0;

}  // namespace

tbOverlayDepth::tbOverlayDepth() {
    if (simRenderer* renderer = tbRenderer()) renderer->getTransform(kProjection, &m_base);
}

tbOverlayDepth::~tbOverlayDepth() { draw(Layer::surface); }

void tbOverlayDepth::draw(Layer layer) {
    simRenderer* renderer = tbRenderer();
    if (!renderer || layer == m_layer) return;
    m_layer = layer;
    const d3dx::Matrix projection = biased(m_base, layer);
    renderer->setTransform(kProjection, &projection);
}

d3dx::Matrix tbOverlayDepth::biased(const d3dx::Matrix& projection, Layer layer) {
    const float pull = layer == Layer::overlay ? kBias : layer == Layer::water ? -kBias : 0.0f;
    // Row vectors: clip z is the third column, w the fourth.
    d3dx::Matrix m = projection;
    m._13 -= pull * m._14;
    m._23 -= pull * m._24;
    m._33 -= pull * m._34;
    m._43 -= pull * m._44;
    return m;
}

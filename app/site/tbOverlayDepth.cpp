#include "app/site/tbOverlayDepth.h"

#include "app/shell/tbDevice.h"
#include "engine/graphics/simRenderer.h"

namespace {

constexpr uint32_t kProjection = 0;

}  // namespace

tbOverlayDepth::tbOverlayDepth() {
    if (simRenderer* renderer = tbRenderer()) renderer->getTransform(kProjection, &m_base);
}

tbOverlayDepth::~tbOverlayDepth() { draw(false); }

void tbOverlayDepth::draw(bool overlay) {
    simRenderer* renderer = tbRenderer();
    if (!renderer || overlay == m_overlay) return;
    m_overlay = overlay;
    const d3dx::Matrix projection = overlay ? biased(m_base) : m_base;
    renderer->setTransform(kProjection, &projection);
}

d3dx::Matrix tbOverlayDepth::biased(const d3dx::Matrix& projection) {
    // Row vectors: clip z is the third column, w the fourth.
    d3dx::Matrix m = projection;
    m._13 -= kBias * m._14;
    m._23 -= kBias * m._24;
    m._33 -= kBias * m._34;
    m._43 -= kBias * m._44;
    return m;
}

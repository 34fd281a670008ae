/*
 * Only while the eye is clearly above the water, depth writes are turned off for the water and
 * everything drawn after it is clipped at a world plane a hair below it. The destructor puts both
 * settings back.
 */
#include "app/site/tbWaterLine.h"

#include "engine/graphics/simRendererState.h"
#include "platform/d3dx/d3dxMathTypes.h"

tbWaterLine::tbWaterLine(simRendererState* state, float height, float eyeHeight)
    : m_state(state), m_height(height), m_above(state && eyeHeight > height + kHair) {
    if (m_above) m_baseDepthWrite = m_state->getState(simRenderState_zWrite);
}

tbWaterLine::~tbWaterLine() {
    if (!m_above) return;
    m_state->setState(simRenderState_clipPlaneEnable, 0);
    m_state->setState(simRenderState_zWrite, m_baseDepthWrite);
}

void tbWaterLine::beforeWater() {
    if (m_above) m_state->setState(simRenderState_zWrite, 0);
}

void tbWaterLine::afterWater() {
    if (!m_above) return;
    m_state->setState(simRenderState_zWrite, m_baseDepthWrite);
    // Kept where y - height + hair >= 0.
    const d3dx::Plane cut{0.0f, 1.0f, 0.0f, kHair - m_height};
    m_state->setState(simRenderState_clipPlane, &cut);
    m_state->setState(simRenderState_clipPlaneEnable, 1);
}

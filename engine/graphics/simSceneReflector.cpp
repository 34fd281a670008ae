/*
 * Draws the scene mirrored in a plane into a texture the size of the back buffer. setPlane keeps
 * the mirror plane, a clip plane facing the other way and the reflection matrix. create builds the
 * texture and a depth surface; render binds them, clears, draws the mirrored scene through
 * renderReflection and then restores the camera's viewport. While the scene draws, the scene's
 * state overrides force every node to no culling and the low lighting effect, and a user clip
 * plane cuts geometry at the mirror. Device loss frees the texture and surfaces, and recreation
 * rebuilds them for the last enabled value.
 */
#include "engine/graphics/simSceneReflector.h"

#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simCamera.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simScenePassTargets.h"
#include "engine/graphics/simTexture.h"
#include "platform/d3dx/d3dxMath.h"
#include "platform/gfx/device.h"

using namespace simScenePass;

simSceneReflector::simSceneReflector() : simCollectionItem(nullptr, "", false, false), simDeviceDependantObject(true) {
    simRendererLog("Creating reflection handler...");
    // The default mirror is the plane y = 0, facing up.
    setPlane(d3dx::Vector3(0.0f, 0.0f, 0.0f), d3dx::Vector3(0.0f, 1.0f, 0.0f));
    simRendererLog("done\n");
}

simSceneReflector::~simSceneReflector() {
    simRendererLog("Destroying reflection handler...");
    releaseSurfaces();
    delete m_map;
    m_map = nullptr;
    simRendererLog("done\n");
}

void simSceneReflector::setPlane(const d3dx::Vector3& point, const d3dx::Vector3& normal) {
    // Both planes pass through the same point; the reflection matrix sends each point to its image
    // across the mirror plane.
    d3dx::PlaneFromPointNormal(&m_mirrorPlane, &point, &normal);
    const d3dx::Vector3 opposite = -normal;
    d3dx::PlaneFromPointNormal(&m_clipPlane, &point, &opposite);
    d3dx::MatrixReflect(&m_reflection, &m_mirrorPlane);
}

void simSceneReflector::releaseSurfaces() {
    releaseSurface(m_renderSurface);
    releaseSurface(m_depthSurface);
}

void simSceneReflector::onDeviceRelease() {
    releaseSurfaces();
    delete m_map;
    m_map = nullptr;
}

void simSceneReflector::onDeviceRecreate() {
    // Zeroing enabled makes create rebuild for the same value instead of returning early.
    const uint32_t value = enabled;
    enabled = 0;
    create(value);
}

void simSceneReflector::create(uint32_t value) {
    // Asking again for the current value keeps what exists.
    if (value == enabled) return;
    enabled = value;
    onDeviceRelease();
    // Zero leaves reflections off with everything released.
    if (enabled == 0) return;

    // Unlike the glow maps, the reflection map is full back-buffer size, truncated to whole
    // texels.
    m_mapWidth = backBufferWidth();
    m_mapHeight = backBufferHeight();
    const auto width = static_cast<uint32_t>(m_mapWidth);
    const auto height = static_cast<uint32_t>(m_mapHeight);
    m_map = ownedTexture(new simTexture(this, "simSceneReflector_reflectionMap", width, height,
                                        gfx::D3DFMT_A8R8G8B8, true, false, false));
    if (!simRendererStatusGood()) {
        simRendererLog("ERROR (simSceneReflector): Reflection render texture not created. Reflections disabled.\n");
        delete m_map;
        m_map = nullptr;
        enabled = 0;
        return;
    }
    // create does not retry this state until a different value is asked for or the device is
    // recreated.
    if (!m_map->getTexture()) {
        // Stays enabled without surfaces: the pass does not run.
        simRendererLog("no d3dSurface>>\n");
        return;
    }
    // Depth is made before the render surface, so a failure of the render surface releases the
    // depth surface as well.
    if (!createDepthSurface(width, height, gfx::D3DFMT_D24S8, &m_depthSurface)) {
        simRendererLog("ERROR (simSceneReflector): Reflection depth surface not attached. Reflections disabled.\n");
        delete m_map;
        m_map = nullptr;
        enabled = 0;
        return;
    }
    if (!topLevelSurface(m_map, &m_renderSurface)) {
        simRendererLog("ERROR (simSceneReflector): Reflection render surface not attached. Reflections disabled.\n");
        delete m_map;
        m_map = nullptr;
        releaseSurface(m_depthSurface);
        enabled = 0;
    }
}

void simSceneReflector::render() {
    // A disabled, failed or partial create leaves the pass off.
    if (!m_map || !hasSurfaces()) return;
    {
        OwnTargets targets(m_renderSurface, m_depthSurface);
        // Colour is cleared to transparent black, along with the depth.
        clear(true, 0x00000000u);
        renderReflection();
    }
    // With the default targets back, the current camera's viewport is set again for the main view.
    if (simRenderer* r = renderer()) r->setCameraViewport(g_graphics->getCurrentCamera());
}

void simSceneReflector::renderReflection() {
    simRenderer* r = renderer();
    simRendererState* s = state();
    simScene* scene = simScene::current();
    const simCamera* camera = g_graphics ? g_graphics->getCurrentCamera() : nullptr;
    if (!r || !s || !scene || !camera) return;

    s->setState(simRenderState_zWrite, 1);
    s->setState(simRenderState_zFunction, gfx::D3DCMP_LESSEQUAL);
    s->setState(simRenderState_backfaceCullMode, 0);
    // Every node draws mirrored without culling (the winding flips) and with
    // the low lighting effect, whatever its own.
    std::list<simScene::StateOverride>& overrides = scene->getStateOverrides();
    // The list is cleared first so no earlier entries mix in, and cleared again after drawing so
    // later passes see none.
    overrides.clear();
    overrides.emplace_back(simRenderState_backfaceCullMode, 0);
    overrides.emplace_back(simRenderState_shaderEffect,
                           toStateValue(dynamic_cast<const simRendererStateObject*>(
                               simResources::getResource("lighting_low.fx", false))));
    // The clip plane is set from the camera's unmirrored view and projection.
    setClipPlane(camera);

    d3dx::Matrix mirroredView;
    // The reflection comes before the view, so each world point is mirrored and then viewed.
    d3dx::MatrixMultiply(&mirroredView, &m_reflection, &camera->getViewMatrix());
    r->setTransform(2, &mirroredView);
    scene->renderNodes(0);
    scene->renderSorted(0);
    r->setTransform(2, &camera->getViewMatrix());
    // Clipping is turned off so later drawing is not cut at the mirror.
    if (gfx::Device* d = device()) d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 0);

    overrides.clear();
    // These states are left for drawing after the pass: transform 1 cleared, alpha blending on,
    // depth tested but not written, no culling, no lighting and stage 1 blend 0.
    r->setTransform(1, nullptr);
    s->setState(simRenderState_alphaBlend, 1);
    s->setState(simRenderState_zFunction, gfx::D3DCMP_LESSEQUAL);
    s->setState(simRenderState_zWrite, 0);
    s->setState(simRenderState_backfaceCullMode, 0);
    s->setState(simRenderState_lighting, 0);
    s->setState(simRenderState_stage1Blend, 0);
}

void simSceneReflector::setClipPlane(const simCamera* camera) {
    gfx::Device* d = device();
    if (!d || !camera) return;
    // Planes transform by the inverse transpose of the matrix that moves points.
    d3dx::Matrix viewProjection, inverse, inverseTranspose;
    d3dx::MatrixMultiply(&viewProjection, &camera->getViewMatrix(), &camera->getProjectionMatrix());
    d3dx::MatrixInverse(&inverse, nullptr, &viewProjection);
    d3dx::MatrixTranspose(&inverseTranspose, &inverse);
    // The plane's coefficients as a four-vector, so one transform carries them into clip space.
    const d3dx::Vector4 plane(m_clipPlane.a, m_clipPlane.b, m_clipPlane.c, m_clipPlane.d);
    d3dx::Vector4 clipSpace;
    d3dx::Vec4Transform(&clipSpace, &plane, &inverseTranspose);
    const float values[4] = {clipSpace.x, clipSpace.y, clipSpace.z, clipSpace.w};
    d->SetClipPlane(0, values);
    // The value is a bit mask, and 1 enables only plane 0, the one just set.
    d->SetRenderState(gfx::D3DRS_CLIPPLANEENABLE, 1);
}

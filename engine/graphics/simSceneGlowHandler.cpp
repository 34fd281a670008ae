/*
 * Adds a glow to the finished frame. create sizes two colour maps at a scaled back-buffer size,
 * plus a depth surface. render runs the chain: the back buffer is shrunk into map 0, and its
 * bright parts, with any glowing items, go into map 1. A horizontal blur then writes map 0, a
 * vertical blur writes map 1 again, and map 1 is blended over the whole frame. Items sit in a
 * glowing or a plain list chosen by their glows flag, and device loss frees every surface and map
 * until recreation rebuilds them.
 */
#include "engine/graphics/simSceneGlowHandler.h"

#include "engine/core/simGlobals.h"
#include "engine/core/simOptions.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simScenePassTargets.h"
#include "engine/graphics/simSceneItem.h"
#include "engine/graphics/simRenderableObject.h"
#include "engine/graphics/simShaderEffect.h"
#include "engine/graphics/simTexture.h"
#include "platform/gfx/device.h"

using namespace simScenePass;

namespace {

// Null whenever the named resource is not a shader effect.
simShaderEffect* effectNamed(const char* file) {
    return dynamic_cast<simShaderEffect*>(simResources::getResource(file, false));
}

// Loads an effect from "effects" with its technique base and gives it back
// (null when it is not there).
simShaderEffect* loadEffect(const char* technique, const char* file) {
    // Without a resource system nothing is loaded and the caller gets null.
    if (!g_resources) return nullptr;
    g_resources->findResource(nullptr, "effects", file, technique, false, true, 0);
    return effectNamed(file);
}

bool glowingItemsOn() {
    // False when there are no options at all.
    return g_options && g_options->default_glows;
}

}  // namespace

simSceneGlowHandler::simSceneGlowHandler()
    : simCollectionItem(nullptr, "", false, false), simDeviceDependantObject(true) {
    simRendererLog("Creating glow handler...");
    m_glowEffect = loadEffect("tech_glow", "glow.fx");
    m_blurXEffect = loadEffect("tech_glowBlur_x", "glowblur_x.fx");
    m_blurYEffect = loadEffect("tech_glowBlur_y", "glowblur_y.fx");
    // The highlighter only goes into the resource index; no pointer to it is kept here.
    loadEffect("tech_glowhighlighter", "glowhighlighter.fx");
    simRendererLog("done\n");
}

simSceneGlowHandler::~simSceneGlowHandler() {
    simRendererLog("Destroying glow handler...");
    // The surfaces go before the maps, since two of them are those maps' top levels.
    releaseSurfaces();
    deleteMaps();
    simRendererLog("done\n");
}

void simSceneGlowHandler::releaseSurfaces() {
    releaseSurface(m_depthSurface);
    releaseSurface(m_surfaces[0]);
    releaseSurface(m_surfaces[1]);
}

void simSceneGlowHandler::deleteMaps() {
    // Each pointer is nulled after its delete, so render's guard sees no map and a second call
    // deletes nothing.
    for (simTexture*& map : m_maps) {
        delete map;
        map = nullptr;
    }
}

void simSceneGlowHandler::onDeviceRelease() {
    releaseSurfaces();
    deleteMaps();
}

void simSceneGlowHandler::onDeviceRecreate() {
    // enabled is zeroed first because create returns at once for the value it already holds, so
    // this forces a full rebuild with the same value.
    const uint32_t value = enabled;
    enabled = 0;
    create(value);
}

void simSceneGlowHandler::create(uint32_t value) {
    // Asking again for the current value keeps the existing maps and surfaces.
    if (value == enabled) return;
    enabled = value;
    onDeviceRelease();
    // Zero leaves glows off with everything released.
    if (enabled == 0) return;

    m_mapWidth = backBufferWidth() * kMapScale;
    m_mapHeight = backBufferHeight() * kMapScale;
    // The float sizes stay for drawRect while the textures get truncated ones: a product of 320.75
    // gives 320 texels.
    const auto width = static_cast<uint32_t>(m_mapWidth);
    const auto height = static_cast<uint32_t>(m_mapHeight);
    for (int i = 0; i < 2; ++i) {
        // ownedTexture takes the map out of the resource index, so deleteMaps is where it is
        // deleted.
        m_maps[i] = ownedTexture(new simTexture(this, "simSceneGlowHandler_glowMap_downSample", width, height,
                                                gfx::D3DFMT_X8R8G8B8, true, false, false));
        if (!simRendererStatusGood()) {
            simRendererLog("ERROR (simSceneGlowHandler): Glow downsample render texture not created. Glows disabled.\n");
            delete m_maps[i];
            m_maps[i] = nullptr;
            enabled = 0;
            return;
        }
        // Surface i is the target later passes bind to write into map i.
        if (!topLevelSurface(m_maps[i], &m_surfaces[i])) {
            simRendererLog("ERROR (simSceneGlowHandler): Glow downsample render surface not attached. Glows disabled.\n");
            delete m_maps[i];
            m_maps[i] = nullptr;
            enabled = 0;
            return;
        }
    }
    // The depth surface matches the map size and is bound only while glowing items draw.
    if (!createDepthSurface(width, height, gfx::D3DFMT_D24S8, &m_depthSurface)) {
        simRendererLog("ERROR (simSceneGlowHandler): Glow depth surface not attached. Glows disabled.\n");
        enabled = 0;
    }
}

// The item's glows flag at the time of removal picks the list it is taken from.
void simSceneGlowHandler::removeItem(simSceneItem* item) {
    (item->glows ? m_glowItems : m_plainItems).remove(item);
}

void simSceneGlowHandler::drawThrough(const char* effectName, simTexture* texture) {
    // The effect is looked up by file name on each call, and without it or a renderer nothing is
    // drawn.
    simShaderEffect* effect = effectNamed(effectName);
    simRenderer* r = renderer();
    if (!effect || !r) return;
    effect->begin();
    effect->beginPass(0);
    // The rectangle spans the map size, so each pass covers the whole bound map.
    r->drawRect(d3dx::Vector2(0.0f, 0.0f), d3dx::Vector2(m_mapWidth, m_mapHeight), 0xFFFFFFFFu, texture);
    effect->endPass();
    effect->end();
}

void simSceneGlowHandler::render() {
    simRenderer* r = renderer();
    simRendererState* s = state();
    gfx::Device* d = device();
    // Missing maps or surfaces, as after a disabled or failed create, skip the whole effect.
    if (!m_maps[0] || !m_maps[1] || !hasSurfaces() || !r || !s || !d) return;

    // Downsample the finished frame, then the bright parts into map 1.
    d->StretchRect(r->getBackBuffer(), nullptr, m_surfaces[0], nullptr, gfx::D3DTEXF_LINEAR);
    {
        // No depth is bound here, and the default targets come back when this block ends, before
        // the final blend.
        OwnTargets targets(m_surfaces[1], {});
        clear(false, 0xFF000000u);
        // Map 0 holds the shrunk frame written by the StretchRect into its surface.
        drawThrough("brightPassShader.fx", m_maps[0]);

        if (glowingItemsOn() && !m_glowItems.empty()) {
            // Depth is bound so the glowing items are depth-tested among themselves.
            bindTargets(m_surfaces[1], m_depthSurface);
            s->setState(simRenderState_blendMode, 0);
            s->setState(simRenderState_alphaBlend, 1);
            r->setTransform(1, nullptr);
            s->setState(simRenderState_zWrite, 1);
            s->setState(simRenderState_zFunction, gfx::D3DCMP_LESSEQUAL);
            s->setState(simRenderState_backfaceCullMode, 0);
            for (simSceneItem* item : m_glowItems) {
                item->applyStates(simRenderState_material);
                item->applyStates(simRenderState_texture0);
                // Items without a renderable still get their states applied but draw nothing.
                if (item->renderable) item->renderable->render(&item->world, &item->colour, m_glowEffect);
            }
            // The blur passes after this run without depth.
            bindTargets(m_surfaces[1], {});
        }

        // The separable blur: horizontal into map 0, vertical back into map 1.
        bindTargets(m_surfaces[0], {});
        clear(false, 0x00000000u);
        drawThrough("glowblur_x.fx", m_maps[1]);
        bindTargets(m_surfaces[1], {});
        clear(false, 0x00000000u);
        // Reading map 0 back into surface 1 leaves the finished glow in map 1.
        drawThrough("glowblur_y.fx", m_maps[0]);
    }
    // Screen blend onto the frame: black adds nothing.
    s->setState(simRenderState_blendMode, 1);
    // Map 1 is stretched over the whole back buffer, now bound again as the default target.
    r->drawRect(d3dx::Vector2(0.0f, 0.0f), d3dx::Vector2(backBufferWidth(), backBufferHeight()), 0xFFFFFFFFu,
                m_maps[1]);
    // Blend mode 0 again, so later drawing is not screen-blended.
    s->setState(simRenderState_blendMode, 0);
}

// Drawing a skyline: the walls between its posts and, while its posts are
// edited, the posts, their handles and the placing guides.
#include "app/site/tbCollisionObject_skyline.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simMouse.h"
#include "engine/core/utilsPicking.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu, kHandleColour = 0x9BFFFFFFu;
constexpr uint32_t kWallColour = 0x4BFF0000u, kWallColourSelected = 0x9BFF0000u, kCrossColour = 0x96FF4B4Bu;
constexpr uint32_t kDepthAlways = 8, kCullNone = 0;
// Half-length in pixels of each stroke of the cross drawn at the mouse: 250 each way, so each
// stroke spans 500 pixels.
constexpr float kCrossArm = 250.0f;

// A 4-pixel square centred on s. When highlighted, an 8-pixel red square is pushed before it, so
// for s = (100, 50) the rects are (96, 46)-(104, 54) in red, then (98, 48)-(102, 52).
void addHandle(std::vector<simScreenRect>& rects, const d3dx::Vector2& s, bool highlighted) {
    if (highlighted) rects.emplace_back(d3dx::Vector2(s.x - 4, s.y - 4), d3dx::Vector2(s.x + 4, s.y + 4), kRed);
    rects.emplace_back(d3dx::Vector2(s.x - 2, s.y - 2), d3dx::Vector2(s.x + 2, s.y + 2), kHandleColour);
}

}  // namespace

void tbCollisionObject_skyline::render() {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!isVisible() || !renderer) return;
    renderer->setTransform(1, nullptr);
    simRendererState* state = renderer->getState();
    // Over everything, and only the skyline: what is drawn after it must
    // not depend on whether it was drawn in the view.
    const simStateValue depthTest = state->getState(simRenderState_zFunction);
    state->setState(simRenderState_zFunction, kDepthAlways);
    // With no culling, each wall shows from both sides, whichever way its corners run.
    state->setState(simRenderState_backfaceCullMode, kCullNone);

    // Read once, so the walls' pass and the handles' pass agree within the same frame.
    const bool editing = isEditing();
    const uint32_t wallColour = isSelected() ? kWallColourSelected : kWallColour;
    std::vector<simQuad3D> walls;
    std::vector<simLine3D> posts;
    // Post i spans a wall with post i - 1, so n posts give n - 1 walls. Three posts draw two
    // walls, and a lone post draws only its red line, and only while edited.
    for (size_t i = 0; i < m_points.size(); ++i) {
        const tbSkylinePoint& post = m_points[i];
        if (editing) posts.emplace_back(post.base, post.top, kRed);
        if (i == 0) continue;
        const tbSkylinePoint& previous = m_points[i - 1];
        // The corners run up the earlier post and down this one, going round the wall's outline.
        simQuad3D wall(previous.base, previous.top, post.top, post.base, wallColour);
        wall.n0 = wall.n1 = wall.n2 = wall.n3 = d3dx::Vector3(0, 1, 0);
        walls.push_back(wall);
    }
    renderer->drawQuads3D(walls, nullptr);
    renderer->drawLines3D(posts, nullptr);

    if (editing) {
        std::vector<simScreenRect> handles;
        for (size_t i = 0; i < m_points.size(); ++i) {
            const int32_t index = int32_t(i);
            d3dx::Vector2 base, top;
            // A post whose base does not project gets no handle at all. A top that fails on its
            // own loses only its own handle.
            if (!utils::worldToScreen2D(m_points[i].base, &base)) continue;
            // Highlighted while hovered or dragged, by the indices that onMove and onEvent keep.
            addHandle(handles, base, index == m_hoveredBase || index == m_draggedBase);
            if (utils::worldToScreen2D(m_points[i].top, &top))
                addHandle(handles, top, index == m_hoveredTop || index == m_draggedTop);
        }
        renderer->drawRects(handles, nullptr);
        // While placing, a white guide runs from the newest post's base to m_newTop, the height
        // the next click fixes. Otherwise the cross follows the mouse.
        if (m_placing && !m_points.empty()) {
            renderer->drawLine3D(m_points.back().base, m_newTop, kWhite, nullptr);
        } else if (const simMouse* mouse = g_input ? g_input->getMouse() : nullptr; mouse && !m_placing && mouseGateOpen()) {
            const d3dx::Vector2 at(float(mouse->getX()), float(mouse->getY()));
            renderer->drawLines2D({simScreenLine({at.x, at.y - kCrossArm}, {at.x, at.y + kCrossArm}, kCrossColour,
                                                 kCrossColour),
                                   simScreenLine({at.x - kCrossArm, at.y}, {at.x + kCrossArm, at.y}, kCrossColour,
                                                 kCrossColour)},
                                  nullptr);
        }
    }
    // Only the depth function is put back before the base object draws.
    state->setState(simRenderState_zFunction, depthTest);
    tbCollisionObject::render();
}

// Invisible gives no parts and editing gives everywhere. Otherwise the base bounds' world part is
// grown to hold every base and top.
tbDrawBounds tbCollisionObject_skyline::drawBounds() {
    if (!isVisible()) return {};
    // The handles, the placing guide and the cross follow the mouse.
    if (isEditing()) return tbDrawBounds::everywhere();
    tbDrawBounds bounds = tbCollisionObject::drawBounds();
    for (const tbSkylinePoint& post : m_points) {
        bounds.include(post.base);
        bounds.include(post.top);
    }
    return bounds;
}

// Drawing an area: its triangles, and while its points are edited the point
// markers and the outline; its name, and a wind-area's wind arrows and speed.
#include <cstdio>

#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbSiteEditorSettings.h"
#include "app/site/tbWindArrows.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsPicking.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simFont.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kHoverColour = 0x7DFFFFFFu;
constexpr uint32_t kDepthLessEqual = 4, kCullNone = 0;

constexpr char kNameFont[] = "collisionMarkerFont", kSpeedFont[] = "collisionMarkerFontLarge";
// The speed stands this far below the area's centre, as the global wind's
// below its gizmo: the name is centred on the area and the gizmo's label
// starts just below and right of the centre, so the speed clears both.
constexpr float kSpeedDrop = 50.0f;

simFont* font(const char* name) { return dynamic_cast<simFont*>(simResources::getResource(name, false)); }

std::string speedText(float speed) {
    char text[64];
    std::snprintf(text, sizeof text, "Speed: %0.2f m/s", double(speed));
    return text;
}

d3dx::Vector2 around(const d3dx::Vector2& s, float d) { return {s.x + d, s.y + d}; }

// Under the name of an area whose outline crosses itself, for as long as it
// does: the fill leaves part of such an outline empty.
constexpr char kCrossingWarning[] = "Outline crosses itself: only part is filled";

}  // namespace

void tbCollisionObject_area::refreshGeometry() {
    const manipulator& m = *getManipulator();
    if (m_points.empty()) return;
    if (m_geometryDue || isEditing() || m_builtChosen != isSelected() || m.getPosition() != m_cachedPosition ||
        m.getScale() != m_cachedScale) {
        m_cachedPosition = m.getPosition();
        m_cachedScale = m.getScale();
        buildGeometry();
    }
}

void tbCollisionObject_area::render() {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!isVisible() || !renderer) return;
    renderer->setTransform(1, nullptr);
    simRendererState* state = renderer->getState();
    state->setState(simRenderState_zFunction, kDepthLessEqual);
    state->setState(simRenderState_backfaceCullMode, kCullNone);

    const bool editing = isEditing();
    refreshGeometry();
    if (m_points.size() > 2) renderer->drawTriangles3D(m_triangles, nullptr);

    if (editing) {
        std::vector<simScreenRect> rects;
        std::vector<simLine3D> lines;
        const float bottom = m_position.y - m_scale.y * kWallDepthPerScale;
        for (size_t i = 0; i < m_points.size(); ++i) {
            const d3dx::Vector3 p = worldPoint(i), n = worldPoint((i + 1) % m_points.size());
            d3dx::Vector2 s;
            if (utils::worldToScreen2D(p, &s)) {
                const int32_t index = int32_t(i);
                if (index == m_hovered || index == m_dragged)
                    rects.emplace_back(around(s, -6), around(s, 6), kHoverColour);
                if (index == m_selected) rects.emplace_back(around(s, -5), around(s, 5), kRed);
                rects.emplace_back(around(s, -2), around(s, 2), kWhite);
            }
            lines.emplace_back(p + d3dx::Vector3(0, 1, 0), n + d3dx::Vector3(0, 1, 0), kWhite);
            if (m_subKind != subKind_material)
                lines.emplace_back(d3dx::Vector3(p.x, m_position.y, p.z), d3dx::Vector3(p.x, bottom, p.z), kWhite);
        }
        renderer->drawRects(rects, nullptr);
        renderer->drawLines3D(lines, nullptr);
    }

    if (simFont* nameFont = font(kNameFont); nameFont && !m_points.empty()) {
        if (d3dx::Vector2 s; utils::worldToScreen2D(namePoint(), &s))
            nameFont->drawTextCentred(nameText(), s.x, s.y, simColour::fromARGB(kWhite));
    }

    if (m_subKind == subKind_wind) {
        const simColour red = simColour::fromARGB(kRed);
        tbDrawWindArrows(m_rotation, m_position, kRed);
        if (simFont* large = font(kSpeedFont)) {
            if (d3dx::Vector2 s; utils::worldToScreen2D(m_position, &s))
                large->drawTextCentred(speedText(m_windSpeed), s.x, s.y + kSpeedDrop, red);
        }
    }
    tbCollisionObject::render();
}

std::string tbCollisionObject_area::nameText() const {
    return crossesItself() ? m_name + "\n" + kCrossingWarning : m_name;
}

d3dx::Vector3 tbCollisionObject_area::namePoint() const {
    d3dx::Vector3 mean;
    for (size_t i = 0; i < m_points.size(); ++i) mean += worldPoint(i);
    return mean / float(m_points.size());
}

tbDrawBounds tbCollisionObject_area::drawBounds() {
    if (!isVisible()) return {};
    // The points' markers and outline, and the mouse's hover, go with the
    // edit.
    if (isEditing()) return tbDrawBounds::everywhere();
    refreshGeometry();
    tbDrawBounds bounds = tbCollisionObject::drawBounds();
    if (m_points.size() > 2)
        for (const simTriangle3D& t : m_triangles)
            for (const d3dx::Vector3* corner : {&t.p0, &t.p1, &t.p2}) bounds.include(*corner);
    if (!m_points.empty()) bounds.includeLabel(namePoint(), tbCentredTextReach(kNameFont, nameText()));
    if (m_subKind == subKind_wind) {
        bounds.include(tbWindArrowsBounds(m_rotation, m_position));
        bounds.includeLabel(m_position, tbCentredTextReach(kSpeedFont, speedText(m_windSpeed), -kSpeedDrop));
    }
    return bounds;
}

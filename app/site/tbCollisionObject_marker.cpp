#include "app/site/tbCollisionObject_marker.h"

#include <vector>

#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsPicking.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simDrawRecords.h"
#include "engine/graphics/simFont.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"

namespace {

constexpr uint32_t kYellow = 0xFFFFFF00u;
// The manipulator's label mode that shows the position only.
constexpr int32_t kPositionLabel = 2;
// The flag drawn at the marker's point, in pixels: its pennant reaches 10
// either side, its pole 100 up; the name is centred 120 above the point.
// The view test takes its reach from the same figures.
constexpr float kFlagHalfWidth = 10.0f, kFlagHeight = 100.0f, kNameRise = 120.0f;
constexpr char kNameFont[] = "collisionMarkerFont";

}  // namespace

tbCollisionObject_marker::tbCollisionObject_marker(const std::string& name, const d3dx::Vector3& position)
    : tbCollisionObject(type_marker, name, position, {0, 0, 0}, {1, 1, 1}) {
    restrictManipulator();
}

tbCollisionObject_marker::tbCollisionObject_marker(tbReadArchive& in) : tbCollisionObject(in) {
    restrictManipulator();
}

tbCollisionObject_marker::tbCollisionObject_marker(const tbCollisionObject_marker& other)
    : tbCollisionObject(other) {
    restrictManipulator();
}

void tbCollisionObject_marker::restrictManipulator() {
    manipulator& m = *getManipulator();
    // A marker stays at its height.
    m.translateAxes[0] = 1.0f;
    m.translateAxes[1] = 0.0f;
    m.translateAxes[2] = 1.0f;
    m.labelMode = kPositionLabel;
}

std::unique_ptr<tbCollisionObject> tbCollisionObject_marker::clone(const d3dx::Vector3& position) const {
    auto copy = std::make_unique<tbCollisionObject_marker>(*this);
    copy->setPosition(position);
    return copy;
}

void tbCollisionObject_marker::render() {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!isVisible() || !renderer) return;
    // Projected now, through the camera being drawn: the manipulator's own
    // screen centre is only taken when it is drawn, so it is stale while
    // the manipulator is hidden and belongs to the main view in the inset.
    d3dx::Vector2 m;
    if (!utils::worldToScreen2D(m_position, &m)) return;
    // The pole and the pennant at its foot in one draw.
    std::vector<simScreenTriangle> flag;
    renderer->drawRect({m.x - 3, m.y - kFlagHeight}, {m.x + 3, m.y - 9}, kYellow, nullptr, &flag);
    const float w = kFlagHalfWidth;
    const d3dx::Vector2 pennant[4] = {{m.x - w, m.y - 10}, {m.x + w, m.y - 10}, {m.x + 1, m.y}, {m.x - 1, m.y}};
    flag.emplace_back(pennant[0], pennant[1], pennant[2], kYellow, kYellow, kYellow, d3dx::Vector2(0, 0),
                      d3dx::Vector2(1, 0), d3dx::Vector2(1, 1));
    flag.emplace_back(pennant[0], pennant[2], pennant[3], kYellow, kYellow, kYellow, d3dx::Vector2(0, 0),
                      d3dx::Vector2(1, 1), d3dx::Vector2(0, 1));
    renderer->drawTriangles2D(flag, nullptr);
    if (auto* font = dynamic_cast<simFont*>(simResources::getResource(kNameFont, false)))
        font->drawTextCentred(m_name, m.x, m.y - kNameRise, simColour::fromARGB(kYellow));
}

tbDrawBounds tbCollisionObject_marker::drawBounds() {
    tbDrawBounds bounds;
    if (!isVisible()) return bounds;
    tbScreenReach reach{kFlagHalfWidth, kFlagHalfWidth, kFlagHeight, 0.0f};
    reach.include(tbCentredTextReach(kNameFont, m_name, kNameRise));
    bounds.includeLabel(m_position, reach);
    return bounds;
}

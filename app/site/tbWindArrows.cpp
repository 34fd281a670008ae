/*
 * Makes the wind figure's four arrows through forEachArrow, which drawing and bounds both use, so
 * the two always agree on the ends. Drawing gathers the shafts as world lines and the heads as
 * screen lines through drawArrowHead's output vector, then draws each batch once. The bounds add
 * the heads' reach in screen pixels.
 */
#include "app/site/tbWindArrows.h"

#include <cmath>
#include <vector>

#include "engine/core/simColour.h"
#include "engine/core/simGlobals.h"
#include "engine/core/utilsPicking.h"
#include "engine/graphics/simDrawRecords.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr float kHalfLength = 350.0f, kOffset = 25.0f, kHeadSize = 10.0f;
// One arrow on each side of the z axis, in drawing order: -x, +y, +x, -y.
constexpr float kOffsets[4][2] = {{-kOffset, 0}, {0, kOffset}, {kOffset, 0}, {0, -kOffset}};

struct Arrow {
    d3dx::Vector3 tail, tip;
};

// The four arrows turned and placed, in drawing order.
template <class Visit>
void forEachArrow(const d3dx::Matrix& rotation, const d3dx::Vector3& position, Visit visit) {
    for (const auto& o : kOffsets) {
        const d3dx::Vector3 tailLocal(o[0], o[1], -kHalfLength), tipLocal(o[0], o[1], kHalfLength);
        Arrow arrow;
        d3dx::Vec3TransformCoord(&arrow.tail, &tailLocal, &rotation);
        d3dx::Vec3TransformCoord(&arrow.tip, &tipLocal, &rotation);
        arrow.tail += position;
        arrow.tip += position;
        visit(arrow);
    }
}

bool inDepth(const d3dx::Vector3& point) {
    d3dx::Vector2 unused;
    return utils::worldToScreen2D(point, &unused);
}

}  // namespace

void tbDrawWindArrows(const d3dx::Matrix& rotation, const d3dx::Vector3& position, uint32_t colour) {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    // With no graphics or no renderer, nothing is drawn at all.
    if (!renderer) return;
    std::vector<simLine3D> shafts;
    std::vector<simScreenLine> heads;
    const simColour headColour = simColour::fromARGB(colour);
    forEachArrow(rotation, position, [&](const Arrow& arrow) {
        shafts.emplace_back(arrow.tail, arrow.tip, colour);
        if (inDepth(arrow.tail) && inDepth(arrow.tip))
            renderer->drawArrowHead(arrow.tail, arrow.tip, kHeadSize, headColour, &heads);
    });
    renderer->drawLines3D(shafts, nullptr);
    renderer->drawLines2D(heads, nullptr);
}

tbDrawBounds tbWindArrowsBounds(const d3dx::Matrix& rotation, const d3dx::Vector3& position) {
    tbDrawBounds bounds;
    forEachArrow(rotation, position, [&](const Arrow& arrow) {
        bounds.include(arrow.tail);
        bounds.include(arrow.tip);
    });
    // A head's wings end a head size back and a head size across from the
    // tip: up to the head size x sqrt 2 from it on either screen axis.
    const float head = kHeadSize * std::sqrt(2.0f);
    bounds.widenReach(tbScreenReach{head, head, head, head});
    return bounds;
}

/*
 * Collects up to kMaxParts parts of a drawing. Slot 0 is the world part, grown point by point and
 * used once m_hasWorldPart is set. Later slots hold screen-space labels in the order they were
 * added. Parts beyond the slots are merged into the last one, which widens its box and reach.
 * Merging other bounds goes through add, so the other bounds' world part becomes a separate part
 * here.
 */
#include "app/site/tbDrawBounds.h"

#include <algorithm>

#include "engine/core/simResources.h"
#include "engine/graphics/simFont.h"

namespace {

// A glyph's bitmap may start left of its pen position, end past its
// advance, or stand above the line's ascent (accents); a few pixels hold
// what the measure leaves out. The centred rectangle's corners are also
// truncated to whole pixels.
constexpr float kGlyphOverhang = 4.0f;

}  // namespace

// Each side takes the larger value, so {1, 2, 0, 0} including {3, 0, 5, 0} gives {3, 2, 5, 0}.
void tbScreenReach::include(const tbScreenReach& other) {
    left = std::max(left, other.left);
    right = std::max(right, other.right);
    up = std::max(up, other.up);
    down = std::max(down, other.down);
}

tbDrawBounds tbDrawBounds::everywhere() {
    tbDrawBounds bounds;
    bounds.m_everywhere = true;
    return bounds;
}

void tbDrawBounds::grow(Part& part, const d3dx::Vector3& point) {
    part.min = {std::min(part.min.x, point.x), std::min(part.min.y, point.y), std::min(part.min.z, point.z)};
    part.max = {std::max(part.max.x, point.x), std::max(part.max.y, point.y), std::max(part.max.z, point.z)};
}

// Labels fill slots 1 to 3. A fourth finds m_count at 4 and is grown into slot 3, together with
// its reach.
void tbDrawBounds::add(const Part& part) {
    if (m_count < kMaxParts) {
        m_parts[m_count++] = part;
        return;
    }
    Part& last = m_parts[kMaxParts - 1];
    grow(last, part.min);
    grow(last, part.max);
    last.reach.include(part.reach);
}

void tbDrawBounds::include(const d3dx::Vector3& point) {
    if (m_hasWorldPart) {
        grow(m_parts[0], point);
    } else {
        // The world part's reach stays zero, because world drawing reaches no pixels past its
        // box's projection.
        m_parts[0] = {point, point, {}};
        m_hasWorldPart = true;
    }
}

void tbDrawBounds::includeLabel(const d3dx::Vector3& point, const tbScreenReach& reach) { add({point, point, reach}); }

void tbDrawBounds::include(const tbDrawBounds& other) {
    m_everywhere = m_everywhere || other.m_everywhere;
    other.forEachPart([this](const Part& part) { add(part); });
}

void tbDrawBounds::widenReach(const tbScreenReach& reach) {
    for (Part& part : m_parts) part.reach.include(reach);
}

// With a 60 by 20 measure and rise 10, the halves are 34 and 14, giving left and right 34, up 24
// and down 4.
tbScreenReach tbCentredTextReach(const char* fontName, const std::string& text, float rise) {
    auto* font = dynamic_cast<simFont*>(simResources::getResource(fontName, false));
    if (!font || text.empty()) return {};
    gfx::RECT r;
    font->measureText(text, -1, &r);
    const float halfWidth = float(r.right) * 0.5f + kGlyphOverhang;
    const float halfHeight = float(r.bottom) * 0.5f + kGlyphOverhang;
    return {halfWidth, halfWidth, rise + halfHeight, std::max(0.0f, halfHeight - rise)};
}

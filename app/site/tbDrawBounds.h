// tbDrawBounds: how far a collision object's drawing reaches, so that a view
// can leave out an object that lies wholly outside it (tbInView.h).
//
// The bounds are a few parts, each a box in world units and a screen reach:
// what the part draws lies inside the box's projection widened by `reach`
// pixels on each side. The first part is the object's world-space drawing
// (its shape, walls and lines, the selection cross). A screen-space drawing
// at a projected point (a marker's flag, a name, a wind's speed) is a part of
// its own, a box of that one point with the text's or flag's reach; a wind's
// arrows are one with their heads' reach. An object may show while any part
// may.
//
// An object draws nothing (no part: invisible, or nothing to draw) or has
// parts; or it has no bounds at all: while its points or surface are edited
// its guides follow the mouse, and it is drawn in every view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx/d3dxMathTypes.h"

// Pixels that screen-space parts reach beyond the point they are drawn at.
// Up is towards the top of the screen (smaller y).
struct tbScreenReach {
    float left = 0.0f, right = 0.0f, up = 0.0f, down = 0.0f;

    // Grows each side to the other's where that reaches farther.
    void include(const tbScreenReach& other);
};

class tbDrawBounds {
public:
    struct Part {
        d3dx::Vector3 min, max;
        tbScreenReach reach;
    };
    // More parts than this are merged into the last: a wider part, never a
    // lost one.
    static constexpr size_t kMaxParts = 4;

    // No parts: draws nothing until something is included.
    tbDrawBounds() = default;
    // Drawn in every view.
    static tbDrawBounds everywhere();

    bool isEverywhere() const { return m_everywhere; }
    bool isNothing() const { return !m_everywhere && !m_hasWorldPart && m_count == 1; }
    // Calls `visit` with each part.
    template <class Visit>
    void forEachPart(Visit visit) const {
        for (size_t i = m_hasWorldPart ? 0 : 1; i < m_count; ++i) visit(m_parts[i]);
    }

    // Grows the first part, the world-space drawing, to hold the point.
    void include(const d3dx::Vector3& point);
    // A screen-space drawing at the projection of `point`, reaching
    // `reach` around it.
    void includeLabel(const d3dx::Vector3& point, const tbScreenReach& reach);
    // Adds the other bounds' parts; everywhere stays everywhere.
    void include(const tbDrawBounds& other);
    // Widens the reach of every part so far (arrow heads drawn at the ends
    // of lines in the box).
    void widenReach(const tbScreenReach& reach);

private:
    void add(const Part& part);
    static void grow(Part& part, const d3dx::Vector3& point);

    // The world part first, in use once something was included in it; the
    // others after it.
    Part m_parts[kMaxParts];
    size_t m_count = 1;
    bool m_hasWorldPart = false;
    bool m_everywhere = false;
};

// The reach around a point of `text` drawn centred `rise` pixels above it
// in the named font: half its measured size, and a few pixels for glyphs
// that stand out of their advance or line. No reach when the font is not
// loaded (the text is not drawn then).
tbScreenReach tbCentredTextReach(const char* fontName, const std::string& text, float rise = 0.0f);

#include "engine/core/utilsOutlineCrossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/simCellGrid.h"
#include "engine/core/utilsGeometry2D.h"

namespace utils {
namespace {

// Whether the outline comes back to a point it has left: two passes through
// one point cross there (a bow-tie whose two lobes meet in a corner), or at
// least touch, which the triangulator fills no better. A point repeated at
// once, the last point on the first included, is one corner.
bool passesAPointTwice(const std::vector<d3dx::Vector2>& outline) {
    std::vector<d3dx::Vector2> corners;
    for (const d3dx::Vector2& p : outline) {
        if (corners.empty() || !(corners.back() == p)) {
            corners.push_back(p);
        }
    }
    while (corners.size() > 1 && corners.back() == corners.front()) {
        corners.pop_back();
    }
    std::sort(corners.begin(), corners.end(), [](const d3dx::Vector2& a, const d3dx::Vector2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

}  // namespace

bool outlineCrossesItself(const std::vector<d3dx::Vector2>& outline) {
    const auto count = static_cast<std::uint32_t>(outline.size());
    if (count < 4) {
        return false;
    }
    // An outline with a point that has no position has no edges to cross.
    for (const d3dx::Vector2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    if (passesAPointTwice(outline)) {
        return true;
    }
    simCellGrid::Bounds bounds{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const d3dx::Vector2& p : outline) {
        bounds.minX = std::min(bounds.minX, p.x), bounds.maxX = std::max(bounds.maxX, p.x);
        bounds.minY = std::min(bounds.minY, p.y), bounds.maxY = std::max(bounds.maxY, p.y);
    }
    // Each edge is asked about the edges near it, so the check costs about
    // in step with the points even for the largest outline.
    simCellGrid grid;
    grid.reset(bounds, count);
    const auto next = [count](std::uint32_t i) { return (i + 1) % count; };
    for (std::uint32_t i = 0; i < count; ++i) {
        const d3dx::Vector2 segment[2] = {outline[i], outline[next(i)]};
        grid.insert(i, segment, 2);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const d3dx::Vector2 segment[2] = {outline[i], outline[next(i)]};
        const d3dx::Vector2& p = segment[0];
        const d3dx::Vector2& q = segment[1];
        const bool crosses = grid.anyNear(segment, 2, [&](std::uint32_t j) {
            if (j <= i) {
                return false;
            }
            const d3dx::Vector2& s = outline[j];
            const d3dx::Vector2& e = outline[next(j)];
            // Edges that share an end point meet there by design: neighbours
            // in the outline (two passes through one point are told above).
            if (s == p || s == q || e == p || e == q) {
                return false;
            }
            return segmentsCross2D(p, q, s, e);
        });
        if (crosses) {
            return true;
        }
    }
    return false;
}

}  // namespace utils

// Whether a closed outline drawn by the user crosses itself. The polygon
// triangulator fills such an outline only in part, so the editors tell the
// user about it.
#pragma once

#include <vector>

#include "platform/d3dx/d3dxMathTypes.h"

namespace utils {

// True when two edges of the closed outline (x, y of each point; the last
// point joins the first) that share no end point meet, a touch included, or
// when the outline passes through one of its points again later. A point
// repeated at once is one point; edges of zero length, and edges lying along
// one another, meet nothing.
bool outlineCrossesItself(const std::vector<d3dx::Vector2>& outline);

}  // namespace utils

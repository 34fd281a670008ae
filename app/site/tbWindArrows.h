// tbWindArrows: the figure that shows a wind's direction, shared by the
// wind-areas and the site's global wind.
//
// Four arrows along the wind's local z axis, from z = -350 to z = 350, at
// (x, y) = (-25, 0), (0, 25), (25, 0) and (0, -25), turned by the wind's
// rotation and placed at its position, each with a 10-pixel head at its +z
// end. The four shafts go in one batch of world lines and the heads in one
// batch of screen lines, so the figure costs two draws. A head is drawn only
// while both ends of its arrow lie between the near and the far plane: the
// projection of a point behind the camera is mirrored, and would put a head
// where no arrow shows.
#pragma once

#include <cstdint>

#include "app/site/tbDrawBounds.h"
#include "platform/d3dx/d3dxMathTypes.h"

void tbDrawWindArrows(const d3dx::Matrix& rotation, const d3dx::Vector3& position, uint32_t colour);
// The arrows' ends, and the heads' reach around them.
tbDrawBounds tbWindArrowsBounds(const d3dx::Matrix& rotation, const d3dx::Vector3& position);
